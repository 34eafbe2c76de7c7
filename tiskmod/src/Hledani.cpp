/*
 * Finds the rows of a table that match a typed text and steers the user's cursor to them. Hledani
 * resolves the known columns once and only reads the table; HledatDialog passes it the current
 * row, moves the table to the match, shifts its own window off that row and reports the outcome.
 * Both sides of a text comparison go through bezDiakritiky, so a new comparison must fold both as
 * well. The table is held by reference and must outlive both objects.
 */
#include "Hledani.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace tiskmod {

QString bezDiakritiky(const QString &text)
{
    // Decomposition splits "č" into "c" and a combining mark, which the loop then drops. The KD
    // form also turns a no-break space into a plain one, so either kind matches the other.
    const QString rozlozeny = text.normalized(QString::NormalizationForm_KD);
    QString vysledek;
    vysledek.reserve(rozlozeny.size());
    for (const QChar c : rozlozeny) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        vysledek.append(c);
    }
    return vysledek.toCaseFolded();
}

namespace {
// Accepts only a complete day, month and four-digit year. A partial date such as "5.3." or an
// impossible one such as 31.2.2024 gives an invalid QDate, and the caller then searches it as
// ordinary text.
QDate celeDatum(const QString &text)
{
    static const QRegularExpression vzor(QStringLiteral("^\\s*(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{4})\\s*$"));
    const auto m = vzor.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString bezMezer(QString t)
{
    t.remove(QChar(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    return t;
}
} // namespace

Hledani::Hledani(const Tabulka &tabulka) : m_t(tabulka)
{
    // The positions follow the order of Hledani::Kde, because sloupec() indexes the array with the
    // enum value; a new choice must be added in both places. Slot 0 stands for Vse and has no
    // column of its own. If two columns share a name, the first one is taken.
    const char *nazvy[5] = {nullptr, "Datum", "CisloDokladu", "Popis", "Castka"};
    m_sloupce[0] = -1;
    for (int k = 1; k < 5; ++k) {
        m_sloupce[k] = -1;
        for (int c = 0; c < m_t.pocetPoli(); ++c)
            if (m_t.nazevPole(c).compare(QLatin1String(nazvy[k]), Qt::CaseInsensitive) == 0) {
                m_sloupce[k] = c;
                break;
            }
    }
}

int Hledani::sloupec(Kde kde) const
{
    return m_sloupce[int(kde)];
}

bool Hledani::odpovidaVeSloupci(int radek, int sloupec, const QString &jehla, bool castka) const
{
    // A whole date typed in (5.3.2024, 05.03.2024) means that day, not every text containing it.
    if (m_t.typPole(sloupec) == TypPole::Datum) {
        // Compared as text, 5.3.2024 would also be found inside 15.3.2024. An empty cell yields an
        // invalid date, which never equals a valid day.
        const QDate den = celeDatum(jehla);
        if (den.isValid()) {
            const QVariant v = m_t.hodnota(radek, sloupec);
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            return d == den;
        }
    }
    QString seno = bezDiakritiky(m_t.text(radek, sloupec));
    // Amounts are compared without spaces on either side, so 1234,50 finds a cell shown as 1
    // 234,50.
    if (castka)
        return bezMezer(seno).contains(bezMezer(jehla));
    return seno.contains(jehla);
}

bool Hledani::odpovida(int radek, const QString &hledany, Kde kde) const
{
    const QString jehla = bezDiakritiky(hledany.trimmed());
    // Every text contains the empty string, so without this test an empty query would match each
    // row.
    if (jehla.isEmpty())
        return false;
    if (kde != Kde::Vse) {
        const int c = sloupec(kde);
        return c >= 0 && odpovidaVeSloupci(radek, c, jehla, kde == Kde::Castka);
    }
    // Tells "no known column exists" apart from "known columns exist but none matched"; only the
    // former opens the search to all columns.
    bool nejaky = false;
    for (int k = 1; k < 5; ++k) {
        if (m_sloupce[k] < 0)
            continue;
        nejaky = true;
        if (odpovidaVeSloupci(radek, m_sloupce[k], jehla, k == int(Kde::Castka)))
            return true;
    }
    if (!nejaky)  // a table without the usual columns: every column counts
        for (int c = 0; c < m_t.pocetPoli(); ++c)
            if (odpovidaVeSloupci(radek, c, jehla, false))
                return true;
    return false;
}

int Hledani::najdi(const QString &hledany, Kde kde, int od, bool dopredu, bool *pretoceno) const
{
    if (pretoceno)
        *pretoceno = false;
    const int n = m_t.pocetRadku();
    if (n <= 0 || bezDiakritiky(hledany.trimmed()).isEmpty())
        return -1;
    int r = od;
    // With five rows and od 3, a forward search visits 4, 0, 1, 2, 3, so the starting row is tried
    // last. With od -1 it begins at row 0 forwards or at the last row backwards.
    for (int krok = 0; krok < n; ++krok) {
        r += dopredu ? 1 : -1;
        if (r >= n || r < 0) {
            r = dopredu ? 0 : n - 1;
            // Entering the table from outside, as with no current row, is a start and not a wrap,
            // so it is not reported.
            if (pretoceno && od >= 0 && od < n)
                *pretoceno = true;
        }
        if (odpovida(r, hledany, kde))
            return r;
    }
    // Only the starting row itself is left.
    if (od >= 0 && od < n && odpovida(od, hledany, kde)) {
        if (pretoceno)
            *pretoceno = true;
        return od;
    }
    return -1;
}

QPoint mistoMimoRadek(const QRect &okno, const QRect &radek, const QRect &plocha)
{
    if (radek.isEmpty() || !okno.intersects(radek))
        return okno.topLeft();
    constexpr int mezera = 8;
    // The inner max keeps the upper bound from falling under the lower one when the window is
    // wider than the screen; std::clamp is undefined for reversed bounds.
    const int x = plocha.isEmpty() ? okno.left()
                                   : std::clamp(okno.left(), plocha.left(), std::max(plocha.left(), plocha.right() + 1 - okno.width()));
    // QRect::bottom() is top + height - 1, hence the added ones. For a row at 400 to 419 and a
    // window 200 high, pod is 428 and nad is 192.
    const int pod = radek.bottom() + 1 + mezera;
    const int nad = radek.top() - mezera - okno.height();
    if (plocha.isEmpty() || pod + okno.height() <= plocha.bottom() + 1)
        return {x, pod};
    if (nad >= plocha.top())
        return {x, nad};
    // Room on neither side: the side with more of it, as far as the screen goes.
    if (plocha.bottom() - radek.bottom() >= radek.top() - plocha.top())
        return {x, std::max(plocha.top(), plocha.bottom() + 1 - okno.height())};
    return {x, plocha.top()};
}

HledatDialog::HledatDialog(Tabulka &tabulka, QWidget *parent)
    : QDialog(parent), m_tabulka(tabulka), m_hledani(tabulka)
{
    setWindowTitle(QStringLiteral("Hledat"));
    setAccessibleName(QStringLiteral("Hledat"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Ed_Text"));
    m_text->setAccessibleName(QStringLiteral("Hledaný text"));
    m_text->setMinimumWidth(260);

    m_kde = new QComboBox(this);
    m_kde->setObjectName(QStringLiteral("CBox_Kde"));
    m_kde->setAccessibleName(QStringLiteral("Hledat v"));
    const struct
    {
        const char16_t *text;
        Hledani::Kde kde;
    } volby[] = {{u"Všechny sloupce", Hledani::Kde::Vse},
                 {u"Datum", Hledani::Kde::Datum},
                 {u"Číslo dokladu", Hledani::Kde::CisloDokladu},
                 {u"Popis", Hledani::Kde::Popis},
                 {u"Částka", Hledani::Kde::Castka}};
    // Only columns the table really has are offered. The enum value travels as item data, because
    // the position in the list shifts when a choice is left out.
    for (const auto &v : volby)
        if (v.kde == Hledani::Kde::Vse || m_hledani.sloupec(v.kde) >= 0)
            m_kde->addItem(QString::fromUtf16(v.text), int(v.kde));

    auto *formular = new QFormLayout;
    formular->addRow(QStringLiteral("Hledaný &text:"), m_text);
    formular->addRow(QStringLiteral("Hledat &v:"), m_kde);

    m_dalsi = new QPushButton(QStringLiteral("Najít &další"), this);
    m_dalsi->setObjectName(QStringLiteral("Tl_Dalsi"));
    m_dalsi->setDefault(true);
    m_predchozi = new QPushButton(QStringLiteral("Najít &předchozí"), this);
    m_predchozi->setObjectName(QStringLiteral("Tl_Predchozi"));
    auto *zavrit = new QPushButton(QStringLiteral("&Zavřít"), this);
    zavrit->setObjectName(QStringLiteral("Tl_Zavrit"));
    connect(m_dalsi, &QPushButton::clicked, this, &HledatDialog::najdiDalsi);
    connect(m_predchozi, &QPushButton::clicked, this, &HledatDialog::najdiPredchozi);
    connect(zavrit, &QPushButton::clicked, this, &QDialog::reject);

    auto *tlacitka = new QHBoxLayout;
    tlacitka->addStretch(1);
    tlacitka->addWidget(m_dalsi);
    tlacitka->addWidget(m_predchozi);
    tlacitka->addWidget(zavrit);

    m_stav = new QLabel(this);
    m_stav->setObjectName(QStringLiteral("La_Stav"));
    // The label is still empty when the dialog's size is fixed below, so the height of one line is
    // reserved for later messages.
    m_stav->setMinimumHeight(m_stav->fontMetrics().height());

    auto *hlavni = new QVBoxLayout(this);
    hlavni->addLayout(formular);
    hlavni->addLayout(tlacitka);
    hlavni->addWidget(m_stav);
    setFixedSize(sizeHint());
    m_text->setFocus();
}

void HledatDialog::najdiDalsi()
{
    hledej(true);
}

void HledatDialog::najdiPredchozi()
{
    hledej(false);
}

QString HledatDialog::stav() const
{
    return m_stav->text();
}

void HledatDialog::hledej(bool dopredu)
{
    const QString hledany = m_text->text();
    if (hledany.trimmed().isEmpty()) {
        m_stav->setText(QStringLiteral("Zadejte hledaný text."));
        m_text->setFocus();
        return;
    }
    const auto kde = Hledani::Kde(m_kde->currentData().toInt());
    bool pretoceno = false;
    const int radek = m_hledani.najdi(hledany, kde, m_tabulka.aktualniRadek(), dopredu, &pretoceno);
    if (radek < 0) {
        m_stav->setText(QStringLiteral("Text „%1“ nebyl nalezen.").arg(hledany.trimmed()));
        return;
    }
    // The row must become current before its place is asked for, since mistoRadku describes a row
    // that is already the current one.
    m_tabulka.nastavAktualniRadek(radek);
    odsunOd(m_tabulka.mistoRadku(radek));
    // The wrap notice takes the place of the record number, which is counted from 1 for the user.
    if (pretoceno)
        m_stav->setText(dopredu ? QStringLiteral("Hledání pokračovalo od začátku.")
                                : QStringLiteral("Hledání pokračovalo od konce."));
    else
        m_stav->setText(QStringLiteral("Nalezen záznam %1 z %2.").arg(radek + 1).arg(m_tabulka.pocetRadku()));
}

void HledatDialog::odsunOd(const QRect &radek)
{
    const QScreen *obrazovka = screen();
    const QRect plocha = obrazovka ? obrazovka->availableGeometry() : QRect();
    // The frame, not the client area, is measured, because move() positions a window by its frame.
    const QRect ram = frameGeometry();
    const QPoint cil = mistoMimoRadek(ram, radek, plocha);
    if (cil != ram.topLeft())
        move(cil);
}

} // namespace tiskmod
