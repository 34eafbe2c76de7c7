/*
 * Turns the XML of a report template into a Predloha: page size and margins, base font, variables
 * and bands with their items. The text goes through one forward pass in which the method for an
 * element reads its attributes, then consumes its children up to its end tag. Expressions and text
 * templates are compiled on the way against the dictionary kept in the Predloha, so what an
 * element sees depends on what stood before it in the file. The first mistake stops the reading
 * and comes out as one ChybaPredlohy with the file and the line.
 */
#include "Predloha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace tiskmod {

namespace {

// Carries an error from inside the reader to zTextu, which knows the file name and adds it. The
// message is a sentence fragment without a final period.
struct ChybaNaRadku
{
    int radek;
    QString zprava;
};

// Walks the XML and fills the Predloha given by reference, which must outlive it. The position of
// m_r is shared by the methods: a method for an element starts on its start tag and must leave the
// reader on its end tag, or the caller's loop would take the wrong element next. Attributes are
// available only until the reader moves on, so they are read before any child.
class Ctenar
{
public:
    Ctenar(const QByteArray &xml, Predloha &p) : m_xml(xml), m_p(p) {}

    void cti()
    {
        // Goes on after the root has been read, up to the end of the document, so broken XML
        // behind </sestava> is reported too.
        while (!m_r.atEnd()) {
            m_r.readNext();
            if (m_r.isStartElement()) {
                if (m_r.name() != QLatin1String("sestava"))
                    chyba(QStringLiteral("kořenový prvek musí být <sestava>, ne <%1>").arg(m_r.name()));
                sestava();
            }
        }
        // Asked before the missing root, so that a malformed file is reported as such and not as
        // one without <sestava>.
        if (m_r.hasError())
            chybaXml();
        if (!m_videnKoren)
            chyba(QStringLiteral("soubor neobsahuje prvek <sestava>"));
    }

private:
    // Being noreturn, it can close a branch of a function that returns a value, as at the end of
    // logicka. The line is where the reader stands now, which for a start tag spread over several
    // lines is not its first line.
    [[noreturn]] void chyba(const QString &co) const { throw ChybaNaRadku{int(m_r.lineNumber()), co}; }

    [[noreturn]] void chybaXml() const
    {
        QString co;
        switch (m_r.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            co = QStringLiteral("soubor předčasně končí (neuzavřený prvek)");
            break;
        case QXmlStreamReader::NotWellFormedError:
            co = QStringLiteral("nejde o správně utvořené XML (%1)").arg(m_r.errorString());
            break;
        default:
            co = QStringLiteral("chyba XML (%1)").arg(m_r.errorString());
            break;
        }
        throw ChybaNaRadku{int(m_r.lineNumber()), co};
    }

    // Reads to the next start element or the end of the current one; false at the end.
    bool dalsiPotomek()
    {
        while (!m_r.atEnd()) {
            m_r.readNext();
            if (m_r.isStartElement())
                return true;
            if (m_r.isEndElement())
                return false;
            // Comments and whitespace between elements are passed over; stray text is an error,
            // since only <text> may hold any.
            if (m_r.isCharacters() && !m_r.isWhitespace())
                chyba(QStringLiteral("nečekaný text „%1“ v prvku").arg(m_r.text().toString().simplified()));
        }
        // A broken or truncated file ends the loop as well. Without this check the caller would
        // take it for a regular end tag and keep a half-read element.
        if (m_r.hasError())
            chybaXml();
        return false;
    }

    // Refuses attributes outside the list, so a misspelt name is reported instead of quietly
    // leaving the default. The comparison is case-sensitive. An attribute read in a method has to
    // be in its list too, or no template could use it.
    void povoleneAtributy(std::initializer_list<const char *> povolene)
    {
        for (const QXmlStreamAttribute &a : m_r.attributes()) {
            bool znamy = false;
            for (const char *p : povolene)
                if (a.name() == QLatin1String(p))
                    znamy = true;
            if (!znamy)
                chyba(QStringLiteral("prvek <%1> nezná atribut „%2“").arg(m_r.name(), a.name()));
        }
    }

    // Tells a missing attribute from an empty one; atribut gives an empty string for both.
    bool ma(const char *nazev) const { return m_r.attributes().hasAttribute(QLatin1String(nazev)); }
    QString atribut(const char *nazev) const { return m_r.attributes().value(QLatin1String(nazev)).toString(); }

    // Gives the default only when the attribute is missing; an empty one is an error. The default
    // itself is not checked.
    double cislo(const char *nazev, double vychozi, bool povinne = false)
    {
        if (!ma(nazev)) {
            if (povinne)
                chyba(QStringLiteral("prvku <%1> chybí atribut „%2“").arg(m_r.name(), QLatin1String(nazev)));
            return vychozi;
        }
        QString t = atribut(nazev).trimmed();
        // Accepts a decimal comma: "12,5" is 12.5. Thousands separators do not pass, as "1.234,5"
        // becomes "1.234.5" and fails to convert.
        t.replace(QChar(','), QChar('.'));
        bool ok = false;
        const double x = t.toDouble(&ok);
        if (!ok || !std::isfinite(x))
            chyba(QStringLiteral("atribut „%1“ musí být číslo, ne „%2“").arg(QLatin1String(nazev), atribut(nazev)));
        // No length on paper comes near this; larger numbers are typing errors.
        if (std::fabs(x) > 10000)
            chyba(QStringLiteral("atribut „%1“: číslo %2 je příliš velké").arg(QLatin1String(nazev), atribut(nazev)));
        return x;
    }

    // A required coordinate of an item, in mm.
    double delka(const char *nazev) { return cislo(nazev, 0, true); }

    // The box of an item: its size must not be negative.
    QRectF obdelnik()
    {
        // Only the size is limited; x and y may be negative, and a width or height of zero is
        // allowed.
        const QRectF r(delka("x"), delka("y"), delka("sirka"), delka("vyska"));
        if (r.width() < 0 || r.height() < 0)
            chyba(QStringLiteral("šířka a výška položky nesmí být záporné"));
        return r;
    }

    bool logicka(const char *nazev, bool vychozi)
    {
        if (!ma(nazev))
            return vychozi;
        // Lower case first, so "Ano" and "TRUE" count as well.
        const QString t = atribut(nazev).trimmed().toLower();
        if (t == QLatin1String("ano") || t == QLatin1String("1") || t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("ne") || t == QLatin1String("0") || t == QLatin1String("false"))
            return false;
        chyba(QStringLiteral("atribut „%1“ musí být „ano“ nebo „ne“, ne „%2“").arg(QLatin1String(nazev), t));
    }

    // A given colour must be valid, but the default is returned as it is. That lets pozadi use an
    // invalid QColor() for an item without a background attribute.
    QColor barva(const char *nazev, const QColor &vychozi)
    {
        if (!ma(nazev))
            return vychozi;
        const QColor c = QColor::fromString(atribut(nazev).trimmed());
        if (!c.isValid())
            chyba(QStringLiteral("atribut „%1“: neznámá barva „%2“").arg(QLatin1String(nazev), atribut(nazev)));
        return c;
    }

    // Null means that the attribute is missing, so whoever uses the result has to test it. The
    // expression is compiled against the dictionary as it is at this moment.
    std::shared_ptr<const Vyraz> vyraz(const char *nazev)
    {
        if (!ma(nazev))
            return nullptr;
        try {
            return Vyraz::preloz(atribut(nazev), m_p.slovnik);
        } catch (const ChybaVyrazu &e) {
            // Rethrown through chyba to add the line and the attribute's name, which the compiler
            // of expressions does not get.
            chyba(QStringLiteral("atribut „%1“, %2").arg(QLatin1String(nazev), e.zprava));
        }
    }

    // Starts from `zaklad` and replaces only what the element states. The root's font is laid over
    // the Predloha's own default, and each <text> is laid over the root's: with velikost 9 on
    // <sestava>, a <text> that only sets tucne stays at 9.
    Pismo pismo(const Pismo &zaklad)
    {
        Pismo p = zaklad;
        if (ma("pismo"))
            p.rodina = atribut("pismo");
        p.velikost = cislo("velikost", p.velikost);
        if (p.velikost <= 0 || p.velikost > 200)
            chyba(QStringLiteral("velikost písma %1 nedává smysl").arg(p.velikost));
        p.tucne = logicka("tucne", p.tucne);
        p.kurziva = logicka("kurziva", p.kurziva);
        p.podtrzene = logicka("podtrzene", p.podtrzene);
        return p;
    }

    void sestava()
    {
        m_videnKoren = true;
        povoleneAtributy({"verze", "pismo", "velikost", "nazev", "soubor"});
        // Has to precede the children, because every <text> takes this font as its base.
        m_p.pismo = pismo(m_p.pismo);
        if (ma("soubor")) {
            try {
                // Compiled before any <promenna> is read, so the variables of the template are not
                // in the dictionary yet.
                m_p.jmenoSouboru = Sablona(atribut("soubor"), m_p.slovnik);
                m_p.maJmenoSouboru = true;
            } catch (const ChybaVyrazu &e) {
                chyba(QStringLiteral("atribut „soubor“, %1").arg(e.zprava));
            }
        }
        bool videnaStranka = false;
        // The children may come in any order, and only <stranka> is limited to one. Order still
        // matters, since bands are checked against the page size and compiled with the variables
        // read so far.
        while (dalsiPotomek()) {
            const auto n = m_r.name();
            if (n == QLatin1String("stranka")) {
                if (videnaStranka)
                    chyba(QStringLiteral("prvek <stranka> smí být jen jednou"));
                videnaStranka = true;
                stranka();
            } else if (n == QLatin1String("promenne")) {
                promenne();
            } else if (n == QLatin1String("pas")) {
                pas();
            } else {
                chyba(QStringLiteral("neznámý prvek <%1> (čekán <stranka>, <promenne> nebo <pas>)").arg(n));
            }
        }
    }

    // Works in steps that build on each other: named format, explicit size, rotation, common
    // margins, single margins, and a check of the result at the end.
    void stranka()
    {
        povoleneAtributy({"format", "sirka", "vyska", "orientace", "okraje", "okraj-levy", "okraj-horni",
                          "okraj-pravy", "okraj-dolni"});
        const QString format = atribut("format").trimmed().toUpper();
        // A missing or empty format is A4, which also serves as the base when only sirka or vyska
        // is given.
        if (format.isEmpty() || format == QLatin1String("A4"))
            m_p.velikost = QSizeF(210, 297);
        else if (format == QLatin1String("A5"))
            m_p.velikost = QSizeF(148, 210);
        else if (format == QLatin1String("A3"))
            m_p.velikost = QSizeF(297, 420);
        else if (format == QLatin1String("LETTER"))
            m_p.velikost = QSizeF(215.9, 279.4);
        else
            chyba(QStringLiteral("neznámý formát stránky „%1“ (A3, A4, A5, Letter)").arg(atribut("format")));
        // Applied before the rotation, so the sizes are meant for the upright page: A4 with vyska
        // 300 and na-sirku ends up 300 wide and 210 high.
        m_p.velikost.setWidth(cislo("sirka", m_p.velikost.width()));
        m_p.velikost.setHeight(cislo("vyska", m_p.velikost.height()));
        const QString orientace = atribut("orientace").trimmed();
        if (orientace == QLatin1String("na-sirku")) {
            m_p.naSirku = true;
            m_p.velikost = m_p.velikost.transposed();
        } else if (!orientace.isEmpty() && orientace != QLatin1String("na-vysku")) {
            chyba(QStringLiteral("orientace musí být „na-vysku“ nebo „na-sirku“, ne „%1“").arg(orientace));
        }
        if (ma("okraje")) {
            // Runs of whitespace shrink to single spaces, so the split gives no empty parts
            // between numbers. The comma is a decimal sign here, not a separator: "10,5" is one
            // margin of 10.5. An empty attribute still gives one empty part, which fails as a
            // number.
            QString t = atribut("okraje").simplified();
            t.replace(QChar(','), QChar('.'));
            const QStringList casti = t.split(QChar(' '));
            QVector<double> m;
            for (const QString &c : casti) {
                bool ok = false;
                m << c.toDouble(&ok);
                if (!ok)
                    chyba(QStringLiteral("okraje musí být čísla, ne „%1“").arg(atribut("okraje")));
            }
            if (m.size() == 1)
                m_p.okraje = QMarginsF(m[0], m[0], m[0], m[0]);
            else if (m.size() == 4)
                m_p.okraje = QMarginsF(m[0], m[1], m[2], m[3]);
            else
                chyba(QStringLiteral("okraje jsou jedno číslo nebo čtyři (vlevo nahoře vpravo dole)"));
        }
        // Single margins win over the common ones: okraje "10" with okraj-levy "20" gives 20 on
        // the left and 10 elsewhere.
        m_p.okraje.setLeft(cislo("okraj-levy", m_p.okraje.left()));
        m_p.okraje.setTop(cislo("okraj-horni", m_p.okraje.top()));
        m_p.okraje.setRight(cislo("okraj-pravy", m_p.okraje.right()));
        m_p.okraje.setBottom(cislo("okraj-dolni", m_p.okraje.bottom()));
        // Uses the final, rotated size and demands more than 10 mm between the margins. On a page
        // 210 wide, margins of 100 and 100 are refused, 95 and 100 pass.
        if (m_p.velikost.width() < 20 || m_p.velikost.height() < 20 ||
            m_p.okraje.left() + m_p.okraje.right() >= m_p.velikost.width() - 10 ||
            m_p.okraje.top() + m_p.okraje.bottom() >= m_p.velikost.height() - 10)
            chyba(QStringLiteral("stránka je příliš malá nebo okraje příliš velké"));
        // Besides refusing children, this call moves the reader to </stranka>, which the loop in
        // sestava counts on.
        if (dalsiPotomek())
            chyba(QStringLiteral("prvek <stranka> nemá mít žádný vnořený prvek"));
    }

    void promenne()
    {
        povoleneAtributy({});
        while (dalsiPotomek()) {
            if (m_r.name() != QLatin1String("promenna"))
                chyba(QStringLiteral("v <promenne> smí být jen <promenna>, ne <%1>").arg(m_r.name()));
            povoleneAtributy({"nazev", "pocatek", "pricti"});
            Promenna v;
            v.nazev = atribut("nazev").trimmed();
            if (v.nazev.isEmpty())
                chyba(QStringLiteral("proměnné chybí atribut „nazev“"));
            // Names must be unique across all <promenne> elements, since the dictionary is shared
            // by the whole template.
            if (m_p.slovnik.indexPromenne(v.nazev) >= 0)
                chyba(QStringLiteral("proměnná „%1“ je definována dvakrát").arg(v.nazev));
            if (!ma("pricti"))
                chyba(QStringLiteral("proměnné „%1“ chybí atribut „pricti“").arg(v.nazev));
            // The flag is down only while the two expressions of a variable are compiled. If one
            // of them throws, it stays down, which does no harm because zTextu then drops the
            // whole Predloha.
            m_p.slovnik.promenneDovoleny = false;
            v.pocatek = vyraz("pocatek");
            v.pricti = vyraz("pricti");
            m_p.slovnik.promenneDovoleny = true;
            // Registered only after its own expressions are compiled, so they cannot find the
            // variable itself. The dictionary and m_p.promenne grow together and hold the
            // variables in the same order.
            m_p.slovnik.pridejPromennou(v.nazev);
            m_p.promenne << v;
            if (dalsiPotomek())
                chyba(QStringLiteral("prvek <promenna> nemá mít žádný vnořený prvek"));
        }
    }

    void pas()
    {
        povoleneAtributy({"typ", "vyska", "kdyz", "skupina", "na-prvni-strane"});
        // Built once, on the first band read. Names must match exactly, including case.
        static const QHash<QString, DruhPasu> druhy = {
            {QStringLiteral("hlavicka-stranky"), DruhPasu::HlavickaStranky},
            {QStringLiteral("titul"), DruhPasu::Titul},
            {QStringLiteral("hlavicka-sloupcu"), DruhPasu::HlavickaSloupcu},
            {QStringLiteral("zacatek-dat"), DruhPasu::ZacatekDat},
            {QStringLiteral("prevod-z"), DruhPasu::PrevodZ},
            {QStringLiteral("hlavicka-skupiny"), DruhPasu::HlavickaSkupiny},
            {QStringLiteral("data"), DruhPasu::Data},
            {QStringLiteral("paticka-skupiny"), DruhPasu::PatickaSkupiny},
            {QStringLiteral("prevod-na"), DruhPasu::PrevodNa},
            {QStringLiteral("souhrn"), DruhPasu::Souhrn},
            {QStringLiteral("paticka-stranky"), DruhPasu::PatickaStranky},
        };
        const QString typ = atribut("typ").trimmed();
        const auto it = druhy.constFind(typ);
        if (it == druhy.constEnd())
            chyba(QStringLiteral("neznámý typ pásu „%1“").arg(typ));
        Pas pas;
        pas.druh = *it;
        // Taken before the items are read, while the reader is still on the band's start tag.
        pas.radek = int(m_r.lineNumber());
        pas.vyska = cislo("vyska", 0, true);
        // The limit is the page height known at this point, after rotation: 210 for a landscape A4
        // read before the band.
        if (pas.vyska < 0 || pas.vyska > m_p.velikost.height())
            chyba(QStringLiteral("výška pásu %1 mm nedává smysl").arg(pas.vyska));
        pas.kdyz = vyraz("kdyz");
        const bool skupinovy = pas.druh == DruhPasu::HlavickaSkupiny || pas.druh == DruhPasu::PatickaSkupiny;
        if (skupinovy) {
            const QString klic = atribut("skupina").trimmed();
            if (klic.isEmpty())
                chyba(QStringLiteral("pás „%1“ potřebuje atribut „skupina“").arg(typ));
            // Bands belong to the same group when the text of their key is the same, and the level
            // is the order in which keys first appear. Headers for "kraj" and "obec" get 0 and 1,
            // and a later footer for "kraj" gets 0 again. Only the text is compared, so "a+b" and
            // "a + b" are two groups.
            pas.uroven = int(m_p.skupiny.indexOf(klic));
            if (pas.uroven < 0) {
                // The size before the append is the index of the new key. skupiny and klicSkupiny
                // must grow together, as uroven indexes both.
                pas.uroven = int(m_p.skupiny.size());
                m_p.skupiny << klic;
                m_p.klicSkupiny << vyraz("skupina");
            }
        } else if (ma("skupina")) {
            chyba(QStringLiteral("atribut „skupina“ patří jen pásům skupiny"));
        }
        if (ma("na-prvni-strane")) {
            if (pas.druh != DruhPasu::HlavickaStranky && pas.druh != DruhPasu::PatickaStranky)
                chyba(QStringLiteral("atribut „na-prvni-strane“ patří jen hlavičce a patičce stránky"));
            // The default passed here is not used, as the attribute is known to be present;
            // without it the band keeps the value Pas starts with.
            pas.naPrvniStrane = logicka("na-prvni-strane", true);
        }
        // Relies on polozka leaving the reader on the item's end tag; otherwise the next call
        // would return in the middle of an item.
        while (dalsiPotomek())
            pas.polozky << polozka();
        m_p.pasy << pas;
    }

    // Reads one item of a band. Fields that the element does not mention keep the defaults of
    // Polozka, which are also passed as defaults to cislo.
    Polozka polozka()
    {
        Polozka p;
        p.radek = int(m_r.lineNumber());
        const auto n = m_r.name();
        if (n == QLatin1String("text")) {
            povoleneAtributy({"x", "y", "sirka", "vyska", "text", "pismo", "velikost", "tucne", "kurziva",
                              "podtrzene", "zarovnani", "svisle", "ramecek", "tloustka", "carkovane", "barva",
                              "pozadi", "zalamovat", "vejit", "nejmensi", "odsazeni", "kdyz"});
            p.druh = Polozka::Druh::Text;
            p.obdelnik = obdelnik();
            p.pismo = pismo(m_p.pismo);
            Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
            const QString zarovnani = atribut("zarovnani").trimmed();
            if (zarovnani == QLatin1String("stred"))
                h = Qt::AlignHCenter;
            else if (zarovnani == QLatin1String("vpravo"))
                h = Qt::AlignRight;
            else if (!zarovnani.isEmpty() && zarovnani != QLatin1String("vlevo"))
                chyba(QStringLiteral("zarovnání musí být „vlevo“, „stred“ nebo „vpravo“, ne „%1“").arg(zarovnani));
            const QString svisle = atribut("svisle").trimmed();
            if (svisle == QLatin1String("nahore"))
                v = Qt::AlignTop;
            else if (svisle == QLatin1String("dole"))
                v = Qt::AlignBottom;
            else if (!svisle.isEmpty() && svisle != QLatin1String("stred"))
                chyba(QStringLiteral("svislé zarovnání musí být „nahore“, „stred“ nebo „dole“, ne „%1“").arg(svisle));
            p.zarovnani = h | v;
            p.ramecek = ramecek();
            p.tloustka = cislo("tloustka", p.tloustka);
            p.carkovane = logicka("carkovane", false);
            p.barva = barva("barva", Qt::black);
            p.pozadi = barva("pozadi", QColor());
            // Both set the same field, so giving both is an error even when they agree. zalamovat
            // "ano" equals vejit "zalomit", while "ne" leaves the default rule.
            if (ma("vejit") && ma("zalamovat"))
                chyba(QStringLiteral("atributy „vejit“ a „zalamovat“ nelze použít zároveň"));
            if (logicka("zalamovat", false))
                p.vejit = Vejit::Zalomit;
            if (ma("vejit")) {
                const QString pravidlo = atribut("vejit").trimmed();
                if (pravidlo == QLatin1String("zalomit"))
                    p.vejit = Vejit::Zalomit;
                else if (pravidlo == QLatin1String("zmensit"))
                    p.vejit = Vejit::Zmensit;
                else if (pravidlo == QLatin1String("zkratit"))
                    p.vejit = Vejit::Zkratit;
                else
                    chyba(QStringLiteral("atribut „vejit“ musí být „zalomit“, „zmensit“ nebo „zkratit“, ne „%1“").arg(pravidlo));
            }
            // Lowers the default to the font's own size, so that a small font without nejmensi is
            // not above its limit: with velikost 5 and a larger default it becomes 5. A value
            // given explicitly is checked instead of lowered.
            p.nejmensi = std::min(p.nejmensi, p.pismo.velikost);
            if (ma("nejmensi")) {
                p.nejmensi = cislo("nejmensi", p.nejmensi);
                if (p.nejmensi < 1 || p.nejmensi > p.pismo.velikost)
                    chyba(QStringLiteral("nejmenší písmo %1 musí být od 1 do velikosti písma (%2)")
                              .arg(p.nejmensi)
                              .arg(p.pismo.velikost));
            }
            p.odsazeni = cislo("odsazeni", p.odsazeni);
            if (p.odsazeni < 0 || p.odsazeni > 50)
                chyba(QStringLiteral("odsazení %1 mm nedává smysl").arg(p.odsazeni));
            p.kdyz = vyraz("kdyz");
            // The attribute and the line are saved first, because readElementText moves the reader
            // to the end tag. It also raises an error on a nested element, which the next check
            // reports.
            const bool maAtribut = ma("text");
            const QString zAtributu = atribut("text");
            const int radekTextu = int(m_r.lineNumber());
            QString obsah = m_r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_r.hasError())
                chybaXml();
            // Folds line breaks and indentation inside the element into single spaces. Text from
            // the attribute is not folded, so spaces that matter belong there.
            obsah = obsah.simplified();
            // An attribute counts even when empty, so text="" with content is refused too. With
            // neither, the template is compiled from an empty string.
            if (maAtribut && !obsah.isEmpty())
                chyba(QStringLiteral("text je zadán atributem i obsahem prvku"));
            try {
                p.text = Sablona(maAtribut ? zAtributu : obsah, m_p.slovnik);
            } catch (const ChybaVyrazu &e) {
                // Thrown directly with the saved line; chyba would report the line of the end tag,
                // which in a long text may be further down.
                throw ChybaNaRadku{radekTextu, e.zprava};
            }
            // Returns here because the end tag is already consumed. The check for children at the
            // end of the method would step on to the next item of the band.
            return p;
        }
        if (n == QLatin1String("cara")) {
            povoleneAtributy({"x1", "y1", "x2", "y2", "tloustka", "carkovane", "teckovane", "barva", "kdyz"});
            p.druh = Polozka::Druh::Cara;
            // The end points may come in any order, and a line of zero length is accepted.
            p.cara = QLineF(delka("x1"), delka("y1"), delka("x2"), delka("y2"));
            p.tloustka = cislo("tloustka", p.tloustka);
            p.carkovane = logicka("carkovane", false);
            p.teckovane = logicka("teckovane", false);
            p.barva = barva("barva", Qt::black);
            p.kdyz = vyraz("kdyz");
        } else if (n == QLatin1String("obdelnik")) {
            povoleneAtributy({"x", "y", "sirka", "vyska", "tloustka", "carkovane", "barva", "pozadi", "kdyz"});
            p.druh = Polozka::Druh::Obdelnik;
            p.obdelnik = obdelnik();
            p.tloustka = cislo("tloustka", p.tloustka);
            p.carkovane = logicka("carkovane", false);
            p.barva = barva("barva", Qt::black);
            p.pozadi = barva("pozadi", QColor());
            // A rectangle has all four sides framed, and there is no attribute to choose among
            // them.
            p.ramecek = RamecekVse;
            p.kdyz = vyraz("kdyz");
        } else {
            chyba(QStringLiteral("neznámá položka <%1> (čekán <text>, <cara> nebo <obdelnik>)").arg(n));
        }
        // Moves the reader to the end tag of <cara> or <obdelnik> and refuses children on the way.
        if (dalsiPotomek())
            chyba(QStringLiteral("prvek <%1> nemá mít žádný vnořený prvek").arg(n));
        return p;
    }

    // Combines the named sides as bits: "vlevo dole" sets both, and repeating a side changes
    // nothing. "zadny" adds no side but does not clear others either, so "vlevo zadny" is still
    // the left one.
    int ramecek()
    {
        if (!ma("ramecek"))
            return RamecekNic;
        int r = RamecekNic;
        // Empty parts are skipped so that an empty attribute means no frame; otherwise its single
        // empty part would be reported as an unknown side.
        const QStringList casti = atribut("ramecek").simplified().split(QChar(' '), Qt::SkipEmptyParts);
        for (const QString &c : casti) {
            if (c == QLatin1String("vse"))
                r |= RamecekVse;
            else if (c == QLatin1String("vlevo"))
                r |= RamecekVlevo;
            else if (c == QLatin1String("nahore"))
                r |= RamecekNahore;
            else if (c == QLatin1String("vpravo"))
                r |= RamecekVpravo;
            else if (c == QLatin1String("dole"))
                r |= RamecekDole;
            else if (c != QLatin1String("zadny"))
                chyba(QStringLiteral("rámeček: neznámá strana „%1“ (vse, vlevo, nahore, vpravo, dole, zadny)").arg(c));
        }
        return r;
    }

    // Has to stay above m_r, which is built from it: members are initialised in the order of their
    // declaration.
    const QByteArray &m_xml;
    Predloha &m_p;
    QXmlStreamReader m_r{m_xml};
    bool m_videnKoren = false;
};

} // namespace

// A file that cannot be opened is reported without a line number, with the system's reason;
// everything else is left to zTextu.
Predloha Predloha::nacti(const QString &soubor)
{
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw ChybaPredlohy(QStringLiteral("Předlohu sestavy „%1“ nelze otevřít: %2.")
                                .arg(QDir::toNativeSeparators(soubor), f.errorString()));
    return zTextu(f.readAll(), soubor);
}

// `soubor` is only stored and named in messages, not opened, so a template held in memory can be
// read under any name.
Predloha Predloha::zTextu(const QByteArray &xml, const QString &soubor)
{
    Predloha p;
    p.soubor = soubor;
    try {
        // The reader fills `p` directly. On an error the partly filled object is discarded with
        // the exception, so a caller gets a complete template or none.
        Ctenar(xml, p).cti();
    } catch (const ChybaNaRadku &e) {
        // Adds the final period, which is why the reader's messages come without one.
        throw ChybaPredlohy(QStringLiteral("Předloha sestavy „%1“ je chybná, řádek %2: %3.")
                                .arg(QDir::toNativeSeparators(soubor))
                                .arg(e.radek)
                                .arg(e.zprava));
    }
    return p;
}

// Picks the bands in the order of the template; a negative `uroven` takes every level. The
// pointers lead into `pasy`, so they hold only while this Predloha lives and its list is not
// changed. The result is empty when no band fits.
QVector<const Pas *> Predloha::pasyDruhu(DruhPasu druh, int uroven) const
{
    QVector<const Pas *> vysledek;
    for (const Pas &p : pasy)
        if (p.druh == druh && (uroven < 0 || p.uroven == uroven))
            vysledek << &p;
    return vysledek;
}

} // namespace tiskmod
