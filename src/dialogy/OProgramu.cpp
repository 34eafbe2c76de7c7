/*
 * Draws the program's mark and builds the About box at fixed pixel positions instead of with a
 * layout. The command gathers the version texts and passes them to the function that shows the
 * box, which takes the columns and the first row from the logo and then adds the rows one under
 * another. One running row position ties the steps together: it places each caption with its
 * value, then the Ok button, and finally gives the window's height. The rows therefore have to be
 * added before the button is placed and the size is fixed.
 */
#include "dialogy/OProgramu.h"

#include "ledger/Aplikace.h"
#include "dialogy/Dialogy.h"
#include "dialogy/Presenter.h"
#include "dialogy/Prikaz.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace kasibo {

// The shapes are given in a square of 48 by 48 units and scaled: at 16 pixels the factor is 16 /
// 48.0, a third, so the corner radius of 8 comes out at about 2.7 pixels. The divisor is a
// floating-point number because whole-number division would give 0 for sizes below 48.
QPixmap logoProgramu(int velikost)
{
    QPixmap pix(velikost, velikost);
    // A new pixmap has undefined contents, which would otherwise show outside the rounded corners.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(velikost / 48.0, velikost / 48.0);
    p.setBrush(BarvaProgramu);
    p.drawRoundedRect(QRectF(0, 0, 48, 48), 8, 8);
    // The same "K" as the scalable icon of the desktop menu (packaging/kasibo.svg).
    const QPointF k[] = {{14, 10}, {20, 10}, {20, 21.2}, {30.2, 10}, {37.5, 10}, {26.4, 22.1}, {38, 38},
                         {30.6, 38}, {22.2, 26.1}, {20, 28.5}, {20, 38}, {14, 38}};
    p.setBrush(Qt::white);
    p.drawPolygon(k, int(std::size(k)));
    return pix;
}

QIcon ikonaProgramu()
{
    QIcon znak;
    // Each size is drawn from the shapes, not shrunk from one bitmap, so the small icons keep
    // clean edges.
    for (int v : {16, 32, 48, 64})
        znak.addPixmap(logoProgramu(v));
    return znak;
}

namespace {

// The window's outer size is 486 wide and the next row + 69 high with a dialog frame of
// 3 pixels and a caption bar of 22: Qt sizes the client area, so the frame is taken off.
constexpr int ramX = 6;
constexpr int ramY = 28;
constexpr int vnejsiSirka = 486;
constexpr int pridavekVysky = 69;
constexpr int rozestupRadku = 24;
constexpr int tlacitkoX = 376;

struct Mrizka
{
    int x = 56;            // the caption column
    int y = 24;            // the first row
    int hodnoty = 0;       // the value column
};

// A logo stands at 16, so one 48 wide ends at 64 and leaves a gap of 16 before the captions at 80.
// The values then start at 80 + 160 = 240 with the print module's row, whose caption is the
// longest, and at 80 + 136 = 216 without it.
Mrizka spoctiMrizku(const QPixmap &logo, bool maTiskmod)
{
    Mrizka m;
    if (!logo.isNull()) {
        if (logo.width() <= 48) {
            m.x = 80;
            m.y = 16;
        } else {
            // Wider logos stand above the rows.
            m.x = 64;
            m.y = 80;
        }
    }
    m.hodnoty = m.x + (maTiskmod ? 160 : 136);
    return m;
}

QLabel *popisek(QWidget *okno, const char *jmeno, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, okno);
    l->setObjectName(QString::fromLatin1(jmeno));
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

UdajeVyrobce UdajeVyrobce::programu()
{
    UdajeVyrobce u;
    u.autor = QStringLiteral("projekt Kasibo");
    u.hotLine = QStringLiteral("není k dispozici");
    u.domovskaStranka = QString();
    u.drzitelPrav = QStringLiteral("projekt Kasibo");
    u.prvniRok = 2014;
    return u;
}

// When the build does not define both macros, the empty text leaves only the date in the version
// row.
QString VerzeSouboru()
{
#if defined(KASIBO_VERSION_MAJOR) && defined(KASIBO_VERSION_MINOR)
    return QStringLiteral("%1.%2").arg(KASIBO_VERSION_MAJOR).arg(KASIBO_VERSION_MINOR);
#else
    return {};
#endif
}

void ZobrazOProgramu(const QPixmap &Logo, bool PripojitTitulek, const QColor &BarvaPopisku, const QString &Verze,
                     const QString &Datum, const QString &TextTiskmod, const UdajeVyrobce &Vyrobce)
{
    const int rok = std::max<int>(AktualniRok(), 2014);
    const bool maTiskmod = !TextTiskmod.isEmpty();
    const Mrizka m = spoctiMrizku(Logo, maTiskmod);

    // On the stack: destroyed with everything in it on every path.
    QDialog okno(QApplication::activeWindow());
    okno.setObjectName(QStringLiteral("OProgramu"));
    okno.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    okno.setWindowTitle(PripojitTitulek ? QStringLiteral("O programu ") + Aplikace::titulek()
                                        : QStringLiteral("O programu"));
    // The same face as the other windows of the program.
    okno.setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette paleta = okno.palette();
    paleta.setColor(QPalette::Window, Qt::white);
    okno.setPalette(paleta);
    okno.setAutoFillBackground(true);

    if (!Logo.isNull()) {
        auto *logo = new QLabel(&okno);
        logo->setObjectName(QStringLiteral("Logo"));
        logo->setPixmap(Logo);
        logo->setGeometry(16, 16, Logo.width(), Logo.height());
    }

    QFont tucne = okno.font();
    tucne.setBold(true);
    QPalette barvaPopisku = okno.palette();
    barvaPopisku.setColor(QPalette::WindowText, BarvaPopisku);

    int radek = m.y;
    // Adds one row and moves `radek` on to the next. The value label is returned so that the home
    // page's value can be turned into a link afterwards.
    auto pridejRadek = [&](const char *jmenoPopisku, const QString &popis, const char *jmenoHodnoty,
                           const QString &hodnota) {
        QLabel *p = popisek(&okno, jmenoPopisku, popis, m.x, radek);
        p->setFont(tucne);
        p->setPalette(barvaPopisku);
        // The label was measured in the regular font when it was created; bold text is wider and
        // would be cut off without a second measuring.
        p->adjustSize();
        QLabel *h = popisek(&okno, jmenoHodnoty, hodnota, m.hodnoty, radek);
        p->setBuddy(h);
        radek += rozestupRadku;
        return h;
    };

    pridejRadek("La_VerzeProgramu", QStringLiteral("Verze programu:"), "La_CisloVerze",
                Verze + QStringLiteral("     ") + Datum);
    if (maTiskmod)
        pridejRadek("La_VerzeTiskmod", QStringLiteral("Verze tiskového modulu:"), "La_CisloVerzeTiskmod", TextTiskmod);
    pridejRadek("La_AutorProgramu", QStringLiteral("Autor programu:"), "La_Autor", Vyrobce.autor);
    pridejRadek("La_HotLine", QStringLiteral("HotLine:"), "La_Telefon", Vyrobce.hotLine);
    QLabel *url = pridejRadek("La_DomovskaStranka", QStringLiteral("Domovská stránka:"), "La_URL",
                              Vyrobce.domovskaStranka.isEmpty() ? QStringLiteral("neuvedena") : Vyrobce.domovskaStranka);

    // With the first year 2014, a current year of 2020 gives "2014–2020" and 2014 gives the single
    // year.
    const QString roky = rok > Vyrobce.prvniRok ? QStringLiteral("%1–%2").arg(Vyrobce.prvniRok).arg(rok)
                                                : QString::number(Vyrobce.prvniRok);
    pridejRadek("La_Copyright", QStringLiteral("Copyright:"), "La_DrzitelPrav",
                QStringLiteral("© %1 %2").arg(roky, Vyrobce.drzitelPrav));

    if (!Vyrobce.domovskaStranka.isEmpty()) {
        // The link: maroon and underlined at rest, plain under the pointer; a click opens it.
        QPalette odkaz = url->palette();
        odkaz.setColor(QPalette::WindowText, QColor(128, 0, 0));
        url->setPalette(odkaz);
        QFont pismo = url->font();
        pismo.setUnderline(true);
        url->setFont(pismo);
        url->setCursor(Qt::PointingHandCursor);
        // Labels take no focus by default; this lets the keyboard reach the link.
        url->setFocusPolicy(Qt::TabFocus);
        url->setAccessibleName(QStringLiteral("Domovská stránka: ") + Vyrobce.domovskaStranka);
        url->setAccessibleDescription(QStringLiteral("odkaz, otevře se ve webovém prohlížeči"));
        url->adjustSize();
        PripojitOdkaz(url);
    }

    // Where the next row would stand: the Ok button just under it, the window's foot below.
    auto *ok = new QPushButton(QStringLiteral("Ok"), &okno);
    ok->setObjectName(QStringLiteral("Tl_Ok"));
    // With a small logo and six rows, `radek` is now 16 + 6 * 24 = 160: the button covers 164 to
    // 189 and the client area ends at 160 + 69 - 28 = 201.
    ok->setGeometry(tlacitkoX, radek + 4, 75, 25);
    ok->setDefault(true);
    // Ok ends the box in the same way as Esc does; nothing here reads the result.
    QObject::connect(ok, &QPushButton::clicked, &okno, &QDialog::reject);

    okno.setFixedSize(vnejsiSirka - ramX, radek + pridavekVysky - ramY);
    if (const QScreen *obrazovka = okno.screen()) {
        const QRect plocha = obrazovka->availableGeometry();
        // move() places the corner of the frame, not of the client area, so the outer size is
        // halved here.
        okno.move(plocha.center() - QPoint(vnejsiSirka / 2, (radek + pridavekVysky) / 2));
    }
    // The link, when there is one, was created earlier and also accepts focus; Ok is to have it at
    // the start.
    ok->setFocus();

    spustDialog(okno);
}

void Akce_OProgramuExecute(const QPixmap &logo, const std::function<QString()> &verzeTiskovehoModulu)
{
    // The lambda holds references to this function's parameters, so it has to run before the
    // function returns.
    spustPrikaz([&] {
        const QString v = VerzeSouboru();
        // The print module shows its own message first when it cannot be asked.
        const QString m = QStringLiteral("Tiskmod  ") + (verzeTiskovehoModulu ? verzeTiskovehoModulu() : QString());
        ZobrazOProgramu(logo, true, BarvaProgramu, v, QString::fromLatin1(DatumVydani), m);
    });
}

} // namespace kasibo
