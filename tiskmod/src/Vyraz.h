#pragma once
// Expressions and texts with placeholders of the report templates (see FORMAT.md).
//
//   [P:NazevSubjektu]            a parameter
//   [F:Datum|d.M.yyyy]           a field of the current row, with a format
//   [S:prijem - S:vydaj]         running sums of the report's variables
//   [Strana] / [Stran]           page number / page count

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <exception>
#include <memory>

namespace tiskmod {

// Where a variable's value is summed.
enum class Rozsah {
    Sestava,  // S:  from the start of the report, including the start value
    Strana,   // SS: from the top of the page
    Skupina,  // SG: from the start of the innermost group
};

// What an expression reads while the report is laid out.
class Kontext
{
public:
    virtual ~Kontext() = default;
    virtual QVariant parametr(int slot) const = 0;
    virtual QVariant pole(int slot) const = 0;
    virtual double promenna(Rozsah rozsah, int index) const = 0;
    virtual int strana() const = 0;
    virtual int stran() const = 0;
    virtual int radek() const = 0;  // number of the current row from 1, 0 before the first
    virtual int volba() const = 0;
    virtual QString titulek() const = 0;
};

// Names an expression may use, collected while the template is read: each parameter and each
// field gets a slot number, bound to the real parameter or column when a report starts.
class Slovnik
{
public:
    int slotParametru(const QString &nazev);
    int slotPole(const QString &nazev);
    // -1 when there is no such variable.
    int indexPromenne(const QString &nazev) const;
    void pridejPromennou(const QString &nazev) { m_promenne << nazev; }

    const QStringList &parametry() const { return m_parametry; }
    const QStringList &pole() const { return m_pole; }
    const QStringList &promenne() const { return m_promenne; }

    // Variables may not be read where they are defined (start value and increment).
    bool promenneDovoleny = true;

private:
    QStringList m_parametry;
    QStringList m_pole;
    QStringList m_promenne;
};

// A syntax error inside one expression; the template reader adds the file and the line.
struct ChybaVyrazu : std::exception
{
    explicit ChybaVyrazu(QString z) : zprava(std::move(z)) {}
    const char *what() const noexcept override { return "ChybaVyrazu"; }
    QString zprava;
};

class Vyraz
{
public:
    virtual ~Vyraz() = default;
    virtual QVariant hodnota(const Kontext &k) const = 0;

    // Parses an expression; throws ChybaVyrazu.
    static std::shared_ptr<const Vyraz> preloz(const QString &text, Slovnik &slovnik);
};

// Helpers that give every value one reading.
double naCislo(const QVariant &v);   // null, empty or not a number -> 0
bool jePravda(const QVariant &v);    // non-zero number, or a non-empty text other than "0"

// How a value becomes text: a number pattern ("#,##0.00 Kč"), a date pattern ("d.M.yyyy"),
// or a named form ("mesic" leden, "Mesic" Leden, "velka", "mala").
class Format
{
public:
    Format() = default;
    // A pattern with # or 0 is a number pattern; anything else is a date pattern (QLocale).
    explicit Format(const QString &vzor);
    QString text(const QVariant &hodnota) const;
    bool prazdny() const { return m_vzor.isEmpty(); }

private:
    enum class Jmenny { Zadny, Mesic, MesicVelky, Velka, Mala };
    QString m_vzor;
    Jmenny m_jmenny = Jmenny::Zadny;
    // number pattern
    bool m_cislo = false;
    QString m_predpona, m_pripona;
    int m_desetinna = 0;
    int m_minCelych = 1;
    bool m_skupiny = false;
};

// The text of a value without a format: whole numbers without decimals, dates as d.M.yyyy.
QString vychoziText(const QVariant &hodnota);

// A text with placeholders, split into literal pieces and expressions.
class Sablona
{
public:
    Sablona() = default;
    // Throws ChybaVyrazu.
    Sablona(const QString &text, Slovnik &slovnik);
    QString text(const Kontext &k) const;
    bool jeStala() const;  // no placeholders: the text is the same on every row
    const QString &zdroj() const { return m_zdroj; }

private:
    struct Kus
    {
        QString literal;
        std::shared_ptr<const Vyraz> vyraz;
        Format format;
    };
    QVector<Kus> m_kusy;
    QString m_zdroj;
};

} // namespace tiskmod
