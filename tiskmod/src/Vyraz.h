#pragma once
// Expressions of the report templates (see FORMAT.md): what they read, the names they may use,
// and the parsed tree.

#include <QString>
#include <QStringList>
#include <QVariant>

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

} // namespace tiskmod
