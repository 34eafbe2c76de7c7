#pragma once
// The status panel under the grid: counter, mode and the three totals with their captions.
//
// Each label is as wide as its text whenever the text changes. The labels keep their places
// (counter 8, mode 72, totals 296, 448 and 600 pixels from the left) while the texts fit; a
// longer text pushes the labels after it to the right, and when the row would run past the
// panel's right edge the labels are pulled back to the left, so that none overlaps another;
// totals too long even then are set in a smaller size.

#include <QWidget>

class QLabel;

namespace kasibo {

class StavovyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StavovyPanel(QWidget *parent = nullptr);

    QLabel *La_Pocitadlo = nullptr;
    QLabel *La_Rezim = nullptr;
    QLabel *La_Prijem = nullptr;
    QLabel *La_Vydaj = nullptr;
    QLabel *La_Zustatek = nullptr;
    // The opening balance, shown only in a period view (before the income).
    QLabel *La_Pocatek = nullptr;
    // Shown only while the connection to the database server is broken.
    QLabel *La_Spojeni = nullptr;

    // Sets a label's text and places the labels again.
    void nastavText(QLabel *stitek, const QString &text);
    // Sizes every label to its text and places them.
    void rozmistit();
    // Shows or hides the notice that the server's connection is broken.
    void nastavPreruseni(bool preruseno);
    // A period view: the opening balance before the income, the balance captioned as closing.
    void nastavObdobi(bool obdobi);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool rozmistitRadu();   // false when the row runs past the right edge

    QFont m_pismoHodnot;
    QLabel *m_prijemPopiska = nullptr;
    QLabel *m_vydajPopiska = nullptr;
    QLabel *m_zustatekPopiska = nullptr;
    QLabel *m_pocatekPopiska = nullptr;
};

} // namespace kasibo
