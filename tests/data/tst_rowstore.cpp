// The row store on its own: every kind of cell comes back as it went in, and rows survive
// being replaced, erased, moved and cleared.

#include "data/RadkyStroje.h"
#include "data/RowStore.h"

#include <QDateTime>
#include <QtTest>

using namespace kasibo;

class TestRowStore : public QObject
{
    Q_OBJECT

private:
    // A row of every tag; long enough text and blob to cross the first 4096-byte block.
    static QVector<QVariant> radekKazdehoDruhu(int i)
    {
        return {
            QVariant(),
            QVariant(i),
            QVariant(qint64(1) << 40 | i),
            QVariant(i + 0.25),
            QVariant(i % 2 == 0),
            QVariant(QStringLiteral("Příjem č. %1 – ").arg(i) + QString(i % 50, u'ž')),
            QVariant(QByteArray(i % 300, char(i))),
            QVariant(QDate(2024, 1, 1).addDays(i)),
            QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58).addSecs(-i), Qt::UTC)),
            QVariant(QTime(12, 30, 15).addMSecs(i)),
        };
    }

    static void porovnejRadek(const RowStore &rs, int row, const QVector<QVariant> &ocekavany)
    {
        for (int f = 0; f < ocekavany.size(); ++f) {
            const QVariant v = rs.at(row, f);
            QVERIFY2(v.isNull() == ocekavany[f].isNull(), qPrintable(QStringLiteral("pole %1").arg(f)));
            QCOMPARE(v, ocekavany[f]);
        }
    }

private slots:
    // putVariant, at and copy for each tag, also when the text is empty and the bytes cross
    // the growth of the block.
    void everyTagComesBack()
    {
        RowStore rs;
        rs.setWidth(10);
        for (int i = 0; i < 100; ++i)
            rs.push(quint64(i + 1), radekKazdehoDruhu(i));
        QCOMPARE(rs.size(), size_t(100));
        for (int i = 0; i < 100; ++i)
            porovnejRadek(rs, i, radekKazdehoDruhu(i));
        QCOMPARE(rs.copy(42), radekKazdehoDruhu(42));
        // The types a reader relies on.
        QCOMPARE(rs.at(1, 1).typeId(), QMetaType::Int);
        QCOMPARE(rs.at(1, 2).typeId(), QMetaType::LongLong);
        QCOMPARE(rs.at(1, 5).typeId(), QMetaType::QString);
        QCOMPARE(rs.at(1, 6).typeId(), QMetaType::QByteArray);
        QCOMPARE(rs.at(1, 8).toDateTime().timeSpec(), Qt::UTC);
    }

    // The cell-by-cell writers of the read path give what putVariant gives.
    void cellWritersMatchVariants()
    {
        RowStore rs;
        rs.setWidth(9);
        rs.beginRow(7);
        rs.putNull();
        rs.putInt(-5);
        rs.putInt64(-(qint64(1) << 50));
        rs.putDouble(-1.5);
        rs.putBool(true);
        const QByteArray text = QStringLiteral("Výdaj").toUtf8();
        rs.putText(text.constData(), int(text.size()));
        rs.putBlob("\0\1\2", 3);
        rs.putDateTime(QDate(1999, 12, 31), QTime());
        rs.putTime(QTime(0, 0));
        const QVector<QVariant> ocekavany{
            QVariant(), -5, -(qint64(1) << 50), -1.5, true, QStringLiteral("Výdaj"), QByteArray("\0\1\2", 3),
            QDateTime(QDate(1999, 12, 31), QTime(0, 0), Qt::UTC), QTime(0, 0),
        };
        porovnejRadek(rs, 0, ocekavany);
        QCOMPARE(rs.serials(), std::vector<quint64>{7});
    }

    // A date read as text is the day QDate names, and a text that names no day stays no date:
    // every year's first and last days, the end of February and the days around it, months
    // and days out of range.
    void datesFromTextAsQDate()
    {
        int rozdilu = 0;
        const int dny[][2] = {{1, 1}, {1, 0}, {2, 28}, {2, 29}, {2, 30}, {3, 1}, {4, 31}, {12, 31}, {12, 32}, {13, 1}, {0, 1}};
        for (int rok = 0; rok <= 9999; ++rok)
            for (const auto &md : dny) {
                const QByteArray text = QStringLiteral("%1-%2-%3")
                                            .arg(rok, 4, 10, QLatin1Char('0'))
                                            .arg(md[0], 2, 10, QLatin1Char('0'))
                                            .arg(md[1], 2, 10, QLatin1Char('0'))
                                            .toLatin1();
                QDate den;
                QTime cas;
                const bool precteno = parseIso(text.constData(), text.size(), &den, &cas);
                const QDate qt(rok, md[0], md[1]);
                if (precteno != qt.isValid() || (precteno && den != qt)) {
                    if (++rozdilu <= 5)
                        qWarning("%s: %s", text.constData(), qPrintable(den.toString(Qt::ISODate)));
                }
            }
        QCOMPARE(rozdilu, 0);
    }

    // A replaced row reads its new values, its neighbours keep theirs; erased rows leave
    // the others and the serial search intact.
    void assignAndErase()
    {
        RowStore rs;
        rs.setWidth(10);
        for (int i = 0; i < 5; ++i)
            rs.push(quint64(10 * (i + 1)), radekKazdehoDruhu(i));
        rs.assign(2, radekKazdehoDruhu(77));
        porovnejRadek(rs, 1, radekKazdehoDruhu(1));
        porovnejRadek(rs, 2, radekKazdehoDruhu(77));
        porovnejRadek(rs, 3, radekKazdehoDruhu(3));
        rs.assign(2, radekKazdehoDruhu(78));   // again: the latest bytes count
        porovnejRadek(rs, 2, radekKazdehoDruhu(78));

        rs.erase(0);
        rs.erase(3);   // the last one of the four left
        QCOMPARE(rs.size(), size_t(3));
        QCOMPARE(rs.find(10), -1);
        QCOMPARE(rs.find(50), -1);
        QCOMPARE(rs.find(30), 1);
        porovnejRadek(rs, 0, radekKazdehoDruhu(1));
        porovnejRadek(rs, 1, radekKazdehoDruhu(78));
        porovnejRadek(rs, 2, radekKazdehoDruhu(3));
        rs.push(60, radekKazdehoDruhu(5));
        QCOMPARE(rs.find(60), 3);
        porovnejRadek(rs, 3, radekKazdehoDruhu(5));
    }

    // Moving hands over the rows and leaves an empty store that can be filled again.
    void moveAndClear()
    {
        RowStore a;
        a.setWidth(10);
        for (int i = 0; i < 3; ++i)
            a.push(quint64(i + 1), radekKazdehoDruhu(i));
        RowStore b(std::move(a));
        QVERIFY(a.empty());
        QCOMPARE(b.size(), size_t(3));
        porovnejRadek(b, 2, radekKazdehoDruhu(2));

        RowStore c;
        c.setWidth(10);
        c.push(99, radekKazdehoDruhu(9));
        c = std::move(b);
        QVERIFY(b.empty());
        QCOMPARE(c.find(99), -1);
        porovnejRadek(c, 0, radekKazdehoDruhu(0));

        a.setWidth(10);
        a.push(1, radekKazdehoDruhu(4));
        porovnejRadek(a, 0, radekKazdehoDruhu(4));

        c.clear();
        QVERIFY(c.empty());
        QCOMPARE(c.find(1), -1);
        c.push(5, radekKazdehoDruhu(6));
        porovnejRadek(c, 0, radekKazdehoDruhu(6));
    }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
