#pragma once
// Spin field for a month of a year, shown as "březen 2024" (Czech stand-alone month name and
// four-digit year). The arrows (buttons, Up/Down keys, wheel) step the part under the cursor:
// the month (running over into the next or previous year) or the year. Left/Right choose the
// part. Nothing can be typed.

#include <QAbstractSpinBox>
#include <QDate>

namespace kasibo {

class MesicRokEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)

public:
    enum class Cast { Mesic, Rok };

    explicit MesicRokEdit(QWidget *parent = nullptr);

    // Always day 1 of the month.
    QDate date() const { return m_datum; }
    void setDate(const QDate &datum);

    // The part that the arrows step.
    Cast cast() const { return m_cast; }
    void setCast(Cast cast);

    static QString textMesice(const QDate &datum);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(const QDate &datum);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void zobrazit();
    void vybratCast();
    Cast castNaPozici(int pozice) const;

    QDate m_datum;
    Cast m_cast = Cast::Mesic;
    bool m_vybiram = false;
};

} // namespace kasibo
