/*
 * Checks DeviceText::forDisplay, which turns control characters into visible signs and leaves
 * other text alone. A table of byte strings feeds both overloads, std::string and QString, and the
 * two must agree. A second test covers text beyond Latin-1.
 */
#include "harmattan/viewmodel/DeviceText.h"

#include <QTest>

#include <string>

namespace DeviceText = Harmattan::DeviceText;

class DeviceTextTest : public QObject
{
    Q_OBJECT

private slots:
    void controlBytesBecomeVisibleSigns_data();
    void controlBytesBecomeVisibleSigns();
    void textOfOtherScriptsStaysAsItIs();
};

// A C0 byte n is expected as U+2400 + n, so 0x1b gives U+241B; DEL gives U+2421 and a C1 control
// U+FFFD. A \x escape takes in all hex digits that follow, which is why the C1 row splits its
// literal before the 2.
void DeviceTextTest::controlBytesBecomeVisibleSigns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain text") << QByteArray("ELM327 v1.5") << QStringLiteral("ELM327 v1.5");
    QTest::newRow("BEL") << QByteArray("ELM327\a") << QStringLiteral("ELM327\u2407");
    QTest::newRow("ESC sequence") << QByteArray("OBD\x1b[2J") << QStringLiteral("OBD\u241b[2J");
    // The explicit length 3 keeps the B; without it the array would end at the NUL.
    QTest::newRow("NUL inside") << QByteArray("A\0B", 3) << QStringLiteral("A\u2400B");
    QTest::newRow("line ends and tab") << QByteArray("A\r\nB\tC") << QStringLiteral("A\u240d\u240aB\u2409C");
    QTest::newRow("unit separator, last of C0") << QByteArray("A\x1f") << QStringLiteral("A\u241f");
    QTest::newRow("DEL") << QByteArray("A\x7f") << QStringLiteral("A\u2421");
    // 9B is the one-byte CSI of C1, which some terminals obey as ESC [ does.
    QTest::newRow("C1 CSI") << QByteArray("A\x9b"
                                          "2J")
                            << QStringLiteral("A\ufffd2J");
    QTest::newRow("Latin-1 letters kept") << QByteArray("\xB5-Link \xE9") << QStringLiteral("\u00b5-Link \u00e9");
    QTest::newRow("empty") << QByteArray() << QString();
}

void DeviceTextTest::controlBytesBecomeVisibleSigns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(DeviceText::forDisplay(text), shown);
    // fromLatin1 maps a byte to the code point of equal value, so one expected text serves both
    // overloads.
    QCOMPARE(DeviceText::forDisplay(QString::fromLatin1(bytes)), shown);
}

// U+1F697 takes two UTF-16 units, and neither half may be replaced.
void DeviceTextTest::textOfOtherScriptsStaysAsItIs()
{
    // A Bluetooth name arrives decoded from UTF-8; only its control characters change.
    QCOMPARE(DeviceText::forDisplay(QStringLiteral("\u30a2\u30c0\u30d7\u30bf\u0085\U0001F697")),
             QStringLiteral("\u30a2\u30c0\u30d7\u30bf\ufffd\U0001F697"));
}

QTEST_APPLESS_MAIN(DeviceTextTest)
#include "DeviceTextTest.moc"
