#include "app/StavovyPanel.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <array>

namespace kasibo {

namespace {

constexpr int mezera = 8;   // the least gap between two labels of one row

QLabel *stitek(QWidget *panel, const char *jmeno, int x, int y, const QString &text, bool zvyraznit)
{
    auto *l = new QLabel(text, panel);
    l->setObjectName(QString::fromLatin1(jmeno));
    l->move(x, y);
    if (zvyraznit) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: maroon;"));
    }
    return l;
}

} // namespace

StavovyPanel::StavovyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setFixedHeight(46);
    La_Pocitadlo = stitek(this, "La_Pocitadlo", 8, 24, QStringLiteral("0 z 0"), false);
    La_Rezim = stitek(this, "La_Rezim", 72, 24, QString(), false);
    m_prijemPopiska = stitek(this, "La_PrijemPopiska", 296, 8, QStringLiteral("Příjmy:"), false);
    La_Prijem = stitek(this, "La_Prijem", 296, 24, QString(), true);
    m_vydajPopiska = stitek(this, "La_VydajPopiska", 448, 8, QStringLiteral("Výdaje:"), false);
    La_Vydaj = stitek(this, "La_Vydaj", 448, 24, QString(), true);
    m_zustatekPopiska = stitek(this, "La_ZustatekPopiska", 600, 8, QStringLiteral("Zůstatek:"), false);
    La_Zustatek = stitek(this, "La_Zustatek", 600, 24, QString(), true);
    m_pismoHodnot = La_Prijem->font();
    // Above the counter and the mode, which keep their own texts.
    La_Spojeni = stitek(this, "La_Spojeni", 8, 6, QStringLiteral("Spojení se serverem je přerušeno"), true);
    La_Spojeni->setStyleSheet(QStringLiteral("color: red;"));
    La_Spojeni->setToolTip(QStringLiteral("Údaje v knize a součty nemusí být aktuální. Program se k serveru připojí "
                                          "znovu sám, jakmile bude server opět dostupný."));
    La_Spojeni->adjustSize();
    La_Spojeni->hide();
    rozmistit();
}

void StavovyPanel::nastavPreruseni(bool preruseno)
{
    La_Spojeni->setVisible(preruseno);
    rozmistit();
}

void StavovyPanel::nastavText(QLabel *stitek, const QString &text)
{
    if (stitek->text() == text)
        return;
    stitek->setText(text);
    rozmistit();
}

void StavovyPanel::rozmistit()
{
    // Totals so long that the row cannot hold them (18 digits and more) are set a little
    // smaller, step by step, rather than cut or run over the window's edge.
    QFont pismo = m_pismoHodnot;
    for (int krok = 0; krok < 8; ++krok) {
        for (QLabel *l : {La_Prijem, La_Vydaj, La_Zustatek})
            if (l->font() != pismo)
                l->setFont(pismo);
        if (rozmistitRadu())
            return;
        if (pismo.pointSizeF() > 5)
            pismo.setPointSizeF(pismo.pointSizeF() - 0.5);
        else if (pismo.pixelSize() > 7)
            pismo.setPixelSize(pismo.pixelSize() - 1);
        else
            return;
    }
}

bool StavovyPanel::rozmistitRadu()
{
    // Columns of the lower row, each with the caption above it (none for counter and mode).
    struct Sloupec
    {
        QLabel *hodnota;
        QLabel *popiska;
        int vychozi;
        int sirka = 0;
        int x = 0;
    };
    std::array<Sloupec, 5> s{{{La_Pocitadlo, nullptr, 8},
                              {La_Rezim, nullptr, 72},
                              {La_Prijem, m_prijemPopiska, 296},
                              {La_Vydaj, m_vydajPopiska, 448},
                              {La_Zustatek, m_zustatekPopiska, 600}}};
    for (Sloupec &c : s) {
        c.hodnota->adjustSize();
        c.sirka = c.hodnota->width();
        if (c.popiska) {
            c.popiska->adjustSize();
            c.sirka = std::max(c.sirka, c.popiska->width());
        }
    }
    // The notice of a broken connection stands above counter and mode; the captions of the
    // totals keep clear of it.
    const int zaUpozornenim = !La_Spojeni || La_Spojeni->isHidden() ? 0 : La_Spojeni->geometry().right() + 1 + mezera;
    constexpr size_t prvniSoucet = 2;
    // Left to right: the usual place, or just after the label before.
    int vpravo = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i].x = i == 0 ? s[i].vychozi : std::max(s[i].vychozi, vpravo + mezera);
        if (i == prvniSoucet)
            s[i].x = std::max(s[i].x, zaUpozornenim);
        vpravo = s[i].x + s[i].sirka;
    }
    // Right to left: back inside the panel where there is room to the left.
    int hranice = width() - mezera;
    for (size_t i = s.size(); i-- > 0;) {
        int nalevo = i == 0 ? 0 : s[i - 1].x + s[i - 1].sirka + mezera;
        if (i == prvniSoucet)
            nalevo = std::max(nalevo, zaUpozornenim);
        if (s[i].x + s[i].sirka > hranice)
            s[i].x = std::max(nalevo, hranice - s[i].sirka);
        hranice = s[i].x - mezera;
    }
    for (const Sloupec &c : s) {
        c.hodnota->move(c.x, c.hodnota->y());
        if (c.popiska)
            c.popiska->move(c.x, c.popiska->y());
    }
    return s.back().x + s.back().sirka <= width();
}

void StavovyPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rozmistit();
}

bool StavovyPanel::event(QEvent *event)
{
    // A label's font or text changed by other means asks its parent to lay it out again.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        rozmistit();
    return QWidget::event(event);
}

} // namespace kasibo
