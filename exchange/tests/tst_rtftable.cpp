// The RTF table reader: what word processors, spreadsheets and the program's viewer put on the
// clipboard, read into rows of cells.

#include "u_rtftable.h"
#include "u_testregistry.h"

#include <QTest>

using namespace aeris;

// Data-driven test of rtf::readRtfTable. Each row gives the RTF bytes and the rows of cells the
// reader must return, one QStringList per row.
class TestRtfTable : public QObject {
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QList<QStringList>>("rows");
        using L = QList<QStringList>;
        // The \'hh escapes and a bare \cell between \trowd and \row must be enough to make cells,
        // even with no \cellx and no version number after \rtf.
        QTest::newRow("the viewer's copy") << QByteArray("{\\rtf \\trowd 1\\cell \\'d2\\'f0\\'f3\\'e1\\'e0\\cell \\row \\trowd 2\\cell -\\cell \\row }")
                                           << L{{"1", "Труба"}, {"2", "-"}};
        // \cellx only sets a boundary, so this row gives two cells and not four.
        QTest::newRow("cell boundaries are not cells")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000 \\pard\\intbl a\\cell b\\cell \\row \\pard\\par}") << L{{"a", "b"}};
        QTest::newRow("the header's tables and ignorable destinations say nothing")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator x;}"
                          "\\trowd\\cellx100\\pard\\intbl{\\*\\bkmkstart m}x{\\*\\bkmkend m}\\cell\\row}")
            << L{{"x"}};
        QTest::newRow("\\uN with its fallback, \\ucN in its group")
            << QByteArray("{\\rtf1\\trowd\\pard\\intbl{\\loch\n\\u1050\\'3f\\u8217\\'92}{\\uc2\\u1110??}\\u1111?\\cell\\row}")
            << L{{"К’ії"}};
        QTest::newRow("control symbols and quotes")
            << QByteArray("{\\rtf1\\trowd\\pard\\intbl a\\~b\\_c\\-d\\\\e\\{\\}\\rquote\\cell\\row}") << L{{"a b-cd\\e{}'"}};
        // Both \par and \line inside a cell become CR LF.
        QTest::newRow("line breaks in a cell") << QByteArray("{\\rtf1\\trowd\\pard\\intbl a\\par b\\line c\\cell\\row}")
                                               << L{{"a\r\nb\r\nc"}};
        // Only text between \trowd and \row counts. The last \intbl cell has no \row, so it is
        // dropped.
        QTest::newRow("text outside the rows is not read")
            << QByteArray("{\\rtf1 before\\par\\trowd\\pard\\intbl a\\cell\\row\\pard between\\par\\trowd\\pard\\intbl b\\cell\\row "
                          "\\pard\\intbl after\\cell}")
            << L{{"a"}, {"b"}};
        QTest::newRow("no table") << QByteArray("{\\rtf1 just text\\par}") << L{};
        // The input ends on a backslash with no closing brace, yet the row already finished must
        // still come back.
        QTest::newRow("a stray backslash at the end") << QByteArray("{\\rtf1\\trowd a\\cell\\row\\") << L{{"a"}};
    }
    void rows()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QList<QStringList>, rows);
        // The reader returns a std::vector, which is copied into a QList so QCOMPARE can compare
        // it with the column's type.
        const std::vector<QStringList> read = rtf::readRtfTable(rtf);
        QCOMPARE(QList<QStringList>(read.begin(), read.end()), rows);
    }
};

AERIS_TEST(TestRtfTable)
#include "tst_rtftable.moc"
