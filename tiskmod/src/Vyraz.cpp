/*
 * Translates the text of an expression into a tree of nodes and evaluates such trees against a
 * Kontext. The text is read once by recursive descent; parameter and field names turn into slot
 * numbers handed out by the caller's Slovnik, so evaluation looks values up by number. A tree
 * therefore fits only a Kontext whose slots follow the same Slovnik. Nodes hold no changing state,
 * so one tree can be evaluated repeatedly for different rows. Mistakes in the text are thrown as
 * ChybaVyrazu while reading, whereas awkward values met during evaluation get substitute results,
 * such as 0 for a division by zero.
 */
#include "Vyraz.h"

#include "Hodnota.h"

#include <QDate>

#include <cmath>

namespace tiskmod {

// ---- Slovnik ---------------------------------------------------------------------------------

int Slovnik::slotParametru(const QString &nazev)
{
    // Names match regardless of case, so P:Datum and P:DATUM share one slot and the first spelling
    // is the one kept. An unknown name is appended, which leaves the slots already stored in
    // earlier trees valid; reordering or removing entries would break them.
    for (int i = 0; i < m_parametry.size(); ++i)
        if (m_parametry[i].compare(nazev, Qt::CaseInsensitive) == 0)
            return i;
    m_parametry << nazev;
    return int(m_parametry.size()) - 1;
}

int Slovnik::slotPole(const QString &nazev)
{
    for (int i = 0; i < m_pole.size(); ++i)
        if (m_pole[i].compare(nazev, Qt::CaseInsensitive) == 0)
            return i;
    m_pole << nazev;
    return int(m_pole.size()) - 1;
}

// Unlike the two methods above, this one adds nothing: a variable has to be known before an
// expression can refer to it, and -1 lets the translator report it.
int Slovnik::indexPromenne(const QString &nazev) const
{
    for (int i = 0; i < m_promenne.size(); ++i)
        if (m_promenne[i].compare(nazev, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- Expression tree -------------------------------------------------------------------------

namespace {

class Konstanta : public Vyraz
{
public:
    explicit Konstanta(QVariant v) : m_v(std::move(v)) {}
    QVariant hodnota(const Kontext &) const override { return m_v; }

private:
    QVariant m_v;
};

class Parametr : public Vyraz
{
public:
    explicit Parametr(int slot) : m_slot(slot) {}
    QVariant hodnota(const Kontext &k) const override { return k.parametr(m_slot); }

private:
    int m_slot;
};

class Pole : public Vyraz
{
public:
    explicit Pole(int slot) : m_slot(slot) {}
    QVariant hodnota(const Kontext &k) const override { return k.pole(m_slot); }

private:
    int m_slot;
};

class Promenna : public Vyraz
{
public:
    Promenna(Rozsah r, int index) : m_rozsah(r), m_index(index) {}
    QVariant hodnota(const Kontext &k) const override { return k.promenna(m_rozsah, m_index); }

private:
    Rozsah m_rozsah;
    int m_index;
};

// Values that need no slot. All come from the Kontext except Dnes, which reads the system clock at
// each evaluation.
class Systemova : public Vyraz
{
public:
    enum Co { Strana, Stran, Radek, Volba, Dnes, Titulek };
    explicit Systemova(Co co) : m_co(co) {}
    QVariant hodnota(const Kontext &k) const override
    {
        switch (m_co) {
        case Strana: return k.strana();
        case Stran: return k.stran();
        case Radek: return k.radek();
        case Volba: return k.volba();
        case Dnes: return QDate::currentDate();
        case Titulek: return k.titulek();
        }
        return {};
    }

private:
    Co m_co;
};

class Zaporny : public Vyraz
{
public:
    explicit Zaporny(std::shared_ptr<const Vyraz> a) : m_a(std::move(a)) {}
    QVariant hodnota(const Kontext &k) const override { return -naCislo(m_a->hodnota(k)); }

private:
    std::shared_ptr<const Vyraz> m_a;
};

class Negace : public Vyraz
{
public:
    explicit Negace(std::shared_ptr<const Vyraz> a) : m_a(std::move(a)) {}
    // Truth is expressed as the numbers 1.0 and 0.0, here and in Binarni, so a condition can take
    // part in arithmetic: (3 > 2) * 10 gives 10.
    QVariant hodnota(const Kontext &k) const override { return jePravda(m_a->hodnota(k)) ? 0.0 : 1.0; }

private:
    std::shared_ptr<const Vyraz> m_a;
};

class Binarni : public Vyraz
{
public:
    enum Op { Plus, Minus, Krat, Deleno, Rovno, Ruzne, Mensi, Vetsi, MensiRovno, VetsiRovno, A, Nebo };
    Binarni(Op op, std::shared_ptr<const Vyraz> a, std::shared_ptr<const Vyraz> b)
        : m_op(op), m_a(std::move(a)), m_b(std::move(b))
    {
    }

    QVariant hodnota(const Kontext &k) const override
    {
        // The two logical operators are settled before the operands are fetched below, so the
        // right side is evaluated only when the left one has not decided the result.
        if (m_op == A)
            return (jePravda(m_a->hodnota(k)) && jePravda(m_b->hodnota(k))) ? 1.0 : 0.0;
        if (m_op == Nebo)
            return (jePravda(m_a->hodnota(k)) || jePravda(m_b->hodnota(k))) ? 1.0 : 0.0;
        const QVariant a = m_a->hodnota(k);
        const QVariant b = m_b->hodnota(k);
        switch (m_op) {
        case Plus:
            // Text joined with text stays text; anything else adds up.
            if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
                // Two texts are joined only if at least one of them does not read as a number: 'A'
                // + '5' gives A5, while '2' + '3' falls through to the sum and gives 5.
                double x, y;
                if (!textNaCislo(a.toString(), x) || !textNaCislo(b.toString(), y))
                    return a.toString() + b.toString();
            }
            return naCislo(a) + naCislo(b);
        case Minus: return naCislo(a) - naCislo(b);
        case Krat: return naCislo(a) * naCislo(b);
        case Deleno: {
            const double d = naCislo(b);
            // A zero divisor gives 0, so no infinity or NaN from it gets into further sums or onto
            // the page.
            return d == 0 ? 0.0 : naCislo(a) / d;
        }
        default:
            break;
        }
        // Only the six comparisons get this far; the arithmetic operators have returned and the
        // logical ones never entered the first switch.
        const int c = porovnej(a, b);
        switch (m_op) {
        case Rovno: return c == 0 ? 1.0 : 0.0;
        case Ruzne: return c != 0 ? 1.0 : 0.0;
        case Mensi: return c < 0 ? 1.0 : 0.0;
        case Vetsi: return c > 0 ? 1.0 : 0.0;
        case MensiRovno: return c <= 0 ? 1.0 : 0.0;
        case VetsiRovno: return c >= 0 ? 1.0 : 0.0;
        default: return {};
        }
    }

private:
    // Numbers compare as numbers (a text that reads as a number counts as one), the rest as text.
    static int porovnej(const QVariant &a, const QVariant &b)
    {
        const auto cislo = [](const QVariant &v, double &x) {
            // A missing value counts as the number 0, so it equals 0 and is less than 5. This test
            // comes first because such a value has no usable type to examine.
            if (v.isNull() || !v.isValid()) {
                x = 0;
                return true;
            }
            if (jeCiselny(v)) {
                x = v.toDouble();
                return true;
            }
            return v.typeId() == QMetaType::QString && textNaCislo(v.toString(), x);
        };
        double x = 0, y = 0;
        // Both sides have to be numeric. '10' against '9' is compared as 10 and 9, so the first is
        // greater, though as text it would sort lower; 10 against 'abc' goes to the text
        // comparison below.
        if (cislo(a, x) && cislo(b, y))
            return x < y ? -1 : (x > y ? 1 : 0);
        // Only the sign of the result matters to the caller. Letter case is ignored, so 'Abc' =
        // 'ABC' holds.
        return QString::compare(vychoziText(a), vychoziText(b), Qt::CaseInsensitive);
    }

    Op m_op;
    std::shared_ptr<const Vyraz> m_a, m_b;
};

class Funkce : public Vyraz
{
public:
    enum Co { Den, Mesic, Rok, Abs, Kdyz, Prazdne };
    // The argument list is indexed below without a size check. Prekladac::funkce guarantees the
    // length, so a new function needs its right count in the table there.
    Funkce(Co co, QVector<std::shared_ptr<const Vyraz>> argumenty) : m_co(co), m_a(std::move(argumenty)) {}
    QVariant hodnota(const Kontext &k) const override
    {
        switch (m_co) {
        case Den:
        case Mesic:
        case Rok: {
            const QDate d = hodnotaNaDatum(m_a[0]->hodnota(k));
            // Without a valid date the result is an empty QVariant, not 0: Prazdne() reports it as
            // empty, while a comparison with a number still treats it as 0.
            if (!d.isValid())
                return {};
            return m_co == Den ? d.day() : (m_co == Mesic ? d.month() : d.year());
        }
        case Abs: return std::fabs(naCislo(m_a[0]->hodnota(k)));
        // Only the chosen branch is evaluated. Both were translated, though, so the fields and
        // parameters named in either one hold slots.
        case Kdyz: return jePravda(m_a[0]->hodnota(k)) ? m_a[1]->hodnota(k) : m_a[2]->hodnota(k);
        case Prazdne: {
            const QVariant v = m_a[0]->hodnota(k);
            // Text made of spaces alone counts as empty. The number 0 does not, since its text is
            // "0".
            return (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty()) ? 1.0 : 0.0;
        }
        }
        return {};
    }

private:
    Co m_co;
    QVector<std::shared_ptr<const Vyraz>> m_a;
};

// Recursive descent over the expression text. The nesting and the size of an expression are
// limited, so that neither reading nor evaluating it can exhaust the stack.
class Prekladac
{
public:
    // Counted in nebo() and unarni(), so a pair of parentheses costs two levels. A plain operand
    // stands at level 2 and 31 nested pairs reach 2 + 62 = 64; one more pair is refused.
    static constexpr int kMaxVnoreni = 64;
    // Needed beside the nesting limit: a chain like 1+1+1+... stays at the same nesting while
    // being read, yet builds a tree that deepens to the left with each operator, and evaluation
    // recurses down it.
    static constexpr int kMaxUzlu = 2000;

    Prekladac(const QString &text, Slovnik &slovnik) : m_t(text), m_s(slovnik) {}

    std::shared_ptr<const Vyraz> cely()
    {
        auto v = nebo();
        mezery();
        // The grammar stops at the first thing it cannot use, so leftovers must be refused here;
        // otherwise "1 2" would pass as 1.
        if (m_i < m_t.size())
            chyba(QStringLiteral("nečekaný znak „%1“").arg(m_t[m_i]));
        return v;
    }

private:
    [[noreturn]] void chyba(const QString &co) const
    {
        // A long expression is shown by its beginning only.
        const QString ukazka = m_t.size() > 60 ? m_t.left(60) + QChar(0x2026) : m_t;
        // The two-argument arg() fills both places in one pass, so a "%2" inside the quoted
        // expression is not taken for a placeholder. As the method never returns, callers need no
        // return statement after it.
        throw ChybaVyrazu(QStringLiteral("výraz „%1“: %2").arg(ukazka, co));
    }

    // Counts one level of nesting for as long as it lives.
    class Vnoreni
    {
    public:
        explicit Vnoreni(Prekladac &p) : m_p(p)
        {
            // If this throws, the destructor does not run and the count stays raised, which does
            // no harm because the exception ends the whole translation.
            if (++m_p.m_vnoreni > kMaxVnoreni)
                m_p.chyba(QStringLiteral("výraz je vnořený hlouběji než %1 úrovní").arg(kMaxVnoreni));
        }
        ~Vnoreni() { --m_p.m_vnoreni; }
        Vnoreni(const Vnoreni &) = delete;
        Vnoreni &operator=(const Vnoreni &) = delete;

    private:
        Prekladac &m_p;
    };

    template <typename T, typename... A>
    std::shared_ptr<const Vyraz> uzel(A &&...a)
    {
        if (++m_uzlu > kMaxUzlu)
            chyba(QStringLiteral("výraz je příliš dlouhý (nejvýše %1 členů)").arg(kMaxUzlu));
        return std::make_shared<T>(std::forward<A>(a)...);
    }

    void mezery()
    {
        while (m_i < m_t.size() && m_t[m_i].isSpace())
            ++m_i;
    }

    bool je(const QString &s)
    {
        mezery();
        // mid() past the end gives a shorter or empty string, so no bounds check is needed. The
        // position moves past the symbol only on a match, though skipped spaces stay skipped
        // either way.
        if (m_t.mid(m_i, s.size()) == s) {
            m_i += s.size();
            return true;
        }
        return false;
    }

    // A word operator ("a", "nebo", "ne") followed by something that cannot continue a name.
    bool jeSlovo(const QString &s)
    {
        mezery();
        if (m_t.mid(m_i, s.size()).compare(s, Qt::CaseInsensitive) != 0)
            return false;
        // Looking one character further keeps "ne" from matching the start of "nebo" and "a" from
        // matching the start of a longer name. An opening parenthesis may follow directly, so ne(1
        // = 2) is a negation.
        const qsizetype za = m_i + s.size();
        if (za < m_t.size() && (m_t[za].isLetterOrNumber() || m_t[za] == QChar('_') || m_t[za] == QChar(':')))
            return false;
        m_i = za;
        return true;
    }

    // The loosest operator. Each level takes its operands from the next tighter one: nebo, a_,
    // porovnani, soucet, soucin, unarni, zaklad. So 1 + 2 * 3 = 7 a ne 0 first gives 7 = 7, which
    // is 1, then ne 0, which is 1, and the whole is 1.
    std::shared_ptr<const Vyraz> nebo()
    {
        const Vnoreni v(*this);
        auto a = a_();
        while (jeSlovo(QStringLiteral("nebo")))
            a = uzel<Binarni>(Binarni::Nebo, a, a_());
        return a;
    }

    std::shared_ptr<const Vyraz> a_()
    {
        auto a = porovnani();
        while (jeSlovo(QStringLiteral("a")))
            a = uzel<Binarni>(Binarni::A, a, porovnani());
        return a;
    }

    std::shared_ptr<const Vyraz> porovnani()
    {
        auto a = soucet();
        Binarni::Op op;
        // The two-character signs are tried before "<" and ">"; otherwise "<=" would be read as
        // "<" and the "=" left over would fail as an operand.
        if (je(QStringLiteral("<>")) || je(QStringLiteral("!=")))
            op = Binarni::Ruzne;
        else if (je(QStringLiteral("<=")))
            op = Binarni::MensiRovno;
        else if (je(QStringLiteral(">=")))
            op = Binarni::VetsiRovno;
        else if (je(QStringLiteral("=")))
            op = Binarni::Rovno;
        else if (je(QStringLiteral("<")))
            op = Binarni::Mensi;
        else if (je(QStringLiteral(">")))
            op = Binarni::Vetsi;
        else
            return a;
        // At most one comparison is taken per level. In 1 < 2 < 3 the second sign is left unread
        // and ends as an error; (1 < 2) < 3 is accepted.
        return uzel<Binarni>(op, a, soucet());
    }

    std::shared_ptr<const Vyraz> soucet()
    {
        auto a = soucin();
        // The loop makes the operators group from the left: 10 - 3 - 2 is (10 - 3) - 2 = 5.
        // Recursion on the right operand would give 9. soucin() works the same way.
        for (;;) {
            if (je(QStringLiteral("+")))
                a = uzel<Binarni>(Binarni::Plus, a, soucin());
            else if (je(QStringLiteral("-")))
                a = uzel<Binarni>(Binarni::Minus, a, soucin());
            else
                return a;
        }
    }

    std::shared_ptr<const Vyraz> soucin()
    {
        auto a = unarni();
        for (;;) {
            if (je(QStringLiteral("*")))
                a = uzel<Binarni>(Binarni::Krat, a, unarni());
            else if (je(QStringLiteral("/")))
                a = uzel<Binarni>(Binarni::Deleno, a, unarni());
            else
                return a;
        }
    }

    std::shared_ptr<const Vyraz> unarni()
    {
        // Prefixes recurse directly into this method, so they need their own count; a long run of
        // minus signs would otherwise escape the limit kept in nebo().
        const Vnoreni v(*this);
        if (je(QStringLiteral("-")))
            return uzel<Zaporny>(unarni());
        // The negation takes just the operand next to it: ne 1 = 2 reads as (ne 1) = 2, and
        // negating a comparison needs parentheses around it.
        if (jeSlovo(QStringLiteral("ne")))
            return uzel<Negace>(unarni());
        return zaklad();
    }

    std::shared_ptr<const Vyraz> zaklad()
    {
        mezery();
        if (m_i >= m_t.size())
            chyba(QStringLiteral("výraz je neúplný"));
        const QChar c = m_t[m_i];
        if (c == QChar('(')) {
            ++m_i;
            auto v = nebo();
            if (!je(QStringLiteral(")")))
                chyba(QStringLiteral("chybí „)“"));
            return v;
        }
        if (c == QChar('\'')) {
            ++m_i;
            QString s;
            for (;;) {
                if (m_i >= m_t.size())
                    chyba(QStringLiteral("text v apostrofech není ukončen"));
                if (m_t[m_i] == QChar('\'')) {
                    // A doubled apostrophe stands for one inside the text: 'a''b' gives a'b.
                    // Characters are taken one by one without mezery(), so spaces in the text are
                    // kept.
                    if (m_i + 1 < m_t.size() && m_t[m_i + 1] == QChar('\'')) {
                        s += QChar('\'');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                s += m_t[m_i++];
            }
            return uzel<Konstanta>(s);
        }
        if (c.isDigit()) {
            const qsizetype zacatek = m_i;
            while (m_i < m_t.size() && (m_t[m_i].isDigit() || m_t[m_i] == QChar('.')))
                ++m_i;
            bool ok = false;
            const double x = m_t.mid(zacatek, m_i - zacatek).toDouble(&ok);
            if (!ok)
                chyba(QStringLiteral("chybné číslo „%1“").arg(m_t.mid(zacatek, m_i - zacatek)));
            return uzel<Konstanta>(x);
        }
        if (!(c.isLetter() || c == QChar('_')))
            chyba(QStringLiteral("nečekaný znak „%1“").arg(c));
        const QString jmeno = nazev();
        // What follows the name decides its meaning: a parenthesis makes it a function, a colon a
        // reference, and anything else leaves it to be looked up among the system names.
        if (je(QStringLiteral("(")))
            return funkce(jmeno);
        if (je(QStringLiteral(":"))) {
            const QString co = nazev();
            if (co.isEmpty())
                chyba(QStringLiteral("za „%1:“ chybí název").arg(jmeno));
            const QString druh = jmeno.toUpper();
            // Parameter and field names are not checked here, any name gets a slot. A field the
            // table lacks comes to light only when Sestava binds the template.
            if (druh == QLatin1String("P"))
                return uzel<Parametr>(m_s.slotParametru(co));
            if (druh == QLatin1String("F"))
                return uzel<Pole>(m_s.slotPole(co));
            if (druh == QLatin1String("S") || druh == QLatin1String("SS") || druh == QLatin1String("SG")) {
                if (!m_s.promenneDovoleny)
                    chyba(QStringLiteral("proměnnou zde nelze použít"));
                const int index = m_s.indexPromenne(co);
                if (index < 0)
                    chyba(QStringLiteral("neznámá proměnná „%1“").arg(co));
                // The condition above lets in just three prefixes, so the last branch can only be
                // SG.
                const Rozsah r = druh == QLatin1String("S")    ? Rozsah::Sestava
                                 : druh == QLatin1String("SS") ? Rozsah::Strana
                                                               : Rozsah::Skupina;
                return uzel<Promenna>(r, index);
            }
            chyba(QStringLiteral("neznámý druh odkazu „%1:“ (známé jsou P:, F:, S:, SS:, SG:)").arg(jmeno));
        }
        static const struct
        {
            const char *jmeno;
            Systemova::Co co;
        } systemove[] = {{"Strana", Systemova::Strana},
                         {"Stran", Systemova::Stran},
                         {"Radek", Systemova::Radek},
                         {"Volba", Systemova::Volba},
                         {"Dnes", Systemova::Dnes},
                         {"Titulek", Systemova::Titulek}};
        for (const auto &s : systemove)
            if (jmeno.compare(QLatin1String(s.jmeno), Qt::CaseInsensitive) == 0)
                return uzel<Systemova>(s.co);
        chyba(QStringLiteral("neznámý název „%1“").arg(jmeno));
    }

    std::shared_ptr<const Vyraz> funkce(const QString &jmeno)
    {
        QVector<std::shared_ptr<const Vyraz>> argumenty;
        // An empty list passes this point, and the count check below refuses it, as each function
        // in the table takes at least one argument. Arguments are read before the function name is
        // looked up, so an error inside them is reported first.
        if (!je(QStringLiteral(")"))) {
            do
                argumenty << nebo();
            while (je(QStringLiteral(",")));
            if (!je(QStringLiteral(")")))
                chyba(QStringLiteral("chybí „)“ za argumenty funkce %1").arg(jmeno));
        }
        static const struct
        {
            const char *jmeno;
            Funkce::Co co;
            int argumentu;
        } funkce[] = {{"Den", Funkce::Den, 1},   {"Mesic", Funkce::Mesic, 1}, {"Rok", Funkce::Rok, 1},
                      {"Abs", Funkce::Abs, 1},   {"Kdyz", Funkce::Kdyz, 3},   {"Prazdne", Funkce::Prazdne, 1}};
        for (const auto &f : funkce)
            if (jmeno.compare(QLatin1String(f.jmeno), Qt::CaseInsensitive) == 0) {
                if (argumenty.size() != f.argumentu)
                    chyba(QStringLiteral("funkce %1 potřebuje %2 argument(y), ne %3")
                              .arg(jmeno)
                              .arg(f.argumentu)
                              .arg(argumenty.size()));
                return uzel<Funkce>(f.co, argumenty);
            }
        chyba(QStringLiteral("neznámá funkce „%1“ (známé jsou Den, Mesic, Rok, Abs, Kdyz, Prazdne)").arg(jmeno));
    }

    QString nazev()
    {
        mezery();
        const qsizetype zacatek = m_i;
        while (m_i < m_t.size() && (m_t[m_i].isLetterOrNumber() || m_t[m_i] == QChar('_')))
            ++m_i;
        return m_t.mid(zacatek, m_i - zacatek);
    }

    // Held by reference, so the text must outlive the translator. The finished tree does not
    // depend on it: names have become slots and literals are copies.
    const QString &m_t;
    Slovnik &m_s;
    qsizetype m_i = 0;
    int m_vnoreni = 0;
    int m_uzlu = 0;
};

} // namespace

// Slots go straight into the caller's slovnik, so several expressions translated with the same one
// share them. Those handed out before an error is thrown remain there.
std::shared_ptr<const Vyraz> Vyraz::preloz(const QString &text, Slovnik &slovnik)
{
    if (text.trimmed().isEmpty())
        throw ChybaVyrazu(QStringLiteral("prázdný výraz"));
    return Prekladac(text, slovnik).cely();
}

} // namespace tiskmod
