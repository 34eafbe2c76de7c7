#include "app/StavovyPanel.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>
#include <array>
#include <vector>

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
    m_pocatekPopiska = stitek(this, "La_PocatekPopiska", 296, 8, QStringLiteral("Počáteční zůstatek:"), false);
    La_Pocatek = stitek(this, "La_Pocatek", 296, 24, QString(), true);
    m_pocatekPopiska->hide();
    La_Pocatek->hide();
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

void StavovyPanel::nastavObdobi(bool obdobi)
{
    m_pocatekPopiska->setVisible(obdobi);
    La_Pocatek->setVisible(obdobi);
    m_zustatekPopiska->setText(obdobi ? QStringLiteral("Konečný zůstatek:") : QStringLiteral("Zůstatek:"));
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
        for (QLabel *l : {La_Pocatek, La_Prijem, La_Vydaj, La_Zustatek})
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
    std::array<Sloupec, 6> s{{{La_Pocitadlo, nullptr, 8},
                              {La_Rezim, nullptr, 72},
                              {La_Pocatek, m_pocatekPopiska, 296},
                              {La_Prijem, m_prijemPopiska, 296},
                              {La_Vydaj, m_vydajPopiska, 448},
                              {La_Zustatek, m_zustatekPopiska, 600}}};
    // A hidden column takes no room (the opening balance outside a period view).
    std::vector<Sloupec> v;
    for (Sloupec &c : s) {
        if (c.hodnota->isHidden())
            continue;
        c.hodnota->adjustSize();
        c.sirka = c.hodnota->width();
        if (c.popiska) {
            c.popiska->adjustSize();
            c.sirka = std::max(c.sirka, c.popiska->width());
        }
        v.push_back(c);
    }
    // The notice of a broken connection stands above counter and mode; the captions of the
    // totals keep clear of it.
    const int zaUpozornenim = !La_Spojeni || La_Spojeni->isHidden() ? 0 : La_Spojeni->geometry().right() + 1 + mezera;
    constexpr size_t prvniSoucet = 2;
    // Left to right: the usual place, or just after the label before.
    int vpravo = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].x = i == 0 ? v[i].vychozi : std::max(v[i].vychozi, vpravo + mezera);
        if (i == prvniSoucet)
            v[i].x = std::max(v[i].x, zaUpozornenim);
        vpravo = v[i].x + v[i].sirka;
    }
    // Right to left: back inside the panel where there is room to the left.
    int hranice = width() - mezera;
    for (size_t i = v.size(); i-- > 0;) {
        int nalevo = i == 0 ? 0 : v[i - 1].x + v[i - 1].sirka + mezera;
        if (i == prvniSoucet)
            nalevo = std::max(nalevo, zaUpozornenim);
        if (v[i].x + v[i].sirka > hranice)
            v[i].x = std::max(nalevo, hranice - v[i].sirka);
        hranice = v[i].x - mezera;
    }
    for (const Sloupec &c : v) {
        c.hodnota->move(c.x, c.hodnota->y());
        if (c.popiska)
            c.popiska->move(c.x, c.popiska->y());
    }
    return v.back().x + v.back().sirka <= width();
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
