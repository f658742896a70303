// The install rules end to end: the build tree is installed into a temporary prefix as a packager installs it
// (cmake --install), and the installed program is started offscreen with folders of its own, draws its main
// page and goes through its ordinary shutdown.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Generous: the sanitizer build on a machine that runs other tests at the same time.
const int INSTALL_MS = 120000;
const int RUN_MS = 120000;

const QString PROGRAM = QStringLiteral("bin/velomir");
const QString DESKTOP_ENTRY = QStringLiteral("share/applications/velomir.desktop");
const QString ICON_FOLDER = QStringLiteral("share/icons/hicolor/128x128/apps");
const QSize ICON_SIZE(128, 128);

// Runs a program to its end; false when it did not start, did not end in time or exited with a status other
// than 0. `output` gets what it wrote, both streams.
bool run(const QString &program, const QStringList &arguments, int timeoutMs, QByteArray *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForStarted() && process.waitForFinished(timeoutMs);
    if (!ended)
        process.kill();
    *output = process.readAll();
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The keys of a desktop entry's "Desktop Entry" group.
QMap<QString, QString> desktopEntryKeys(const QString &path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installsEachFileInItsPlace_data();
    void installsEachFileInItsPlace();
    void iconIsDrawnAtTheSizeOfItsFolder();
    void desktopEntryNamesTheInstalledProgramAndIcon();
    void desktopEntryPassesTheValidator();
    void installedProgramStartsDrawsAndQuitsCleanly();

private:
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }

    QTemporaryDir m_prefix;
};

void InstallTest::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QByteArray output;
    const bool installedAll = run(QStringLiteral(VELOMIR_CMAKE),
                                  { QStringLiteral("--install"), QStringLiteral(VELOMIR_BUILD_DIR),
                                    QStringLiteral("--prefix"), m_prefix.path() },
                                  INSTALL_MS, &output);
    QVERIFY2(installedAll, output.constData());
}

void InstallTest::installsEachFileInItsPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << PROGRAM << true;
    QTest::newRow("desktop entry") << DESKTOP_ENTRY << false;
    QTest::newRow("icon") << ICON_FOLDER + QStringLiteral("/velomir.png") << false;
}

void InstallTest::installsEachFileInItsPlace()
{
    QFETCH(QString, file);
    QFETCH(bool, executable);

    const QFileInfo info(installed(file));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    QCOMPARE(info.isExecutable(), executable);
}

// Icon themes look a picture up by the size its folder names; one of another size is scaled or passed over.
void InstallTest::iconIsDrawnAtTheSizeOfItsFolder()
{
    const QImage icon(installed(ICON_FOLDER + QStringLiteral("/velomir.png")));

    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), ICON_SIZE);
    QVERIFY(icon.hasAlphaChannel());
}

void InstallTest::desktopEntryNamesTheInstalledProgramAndIcon()
{
    const QMap<QString, QString> keys = desktopEntryKeys(installed(DESKTOP_ENTRY));

    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0), QFileInfo(PROGRAM).fileName());
    const QString icon = keys.value(QStringLiteral("Icon"));
    QVERIFY2(QFileInfo::exists(installed(ICON_FOLDER + QLatin1Char('/') + icon + QStringLiteral(".png"))),
             qPrintable(icon));
}

void InstallTest::desktopEntryPassesTheValidator()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");

    QByteArray output;
    QVERIFY2(run(validator, { installed(DESKTOP_ENTRY) }, INSTALL_MS, &output), output.constData());
    // It reports hints and warnings without failing; an entry of ours has none.
    QVERIFY2(output.trimmed().isEmpty(), output.constData());
}

void InstallTest::installedProgramStartsDrawsAndQuitsCleanly()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // One line per frame on standard error, so that the drawn main page shows.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop.debug=true"));
    environment.insert(QStringLiteral("VELOMIR_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home.path());
    program.start(installed(PROGRAM), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const bool ended = program.waitForFinished(RUN_MS);
    if (!ended)
        program.kill();
    const QByteArray errors = program.readAllStandardError();

    QVERIFY2(ended, errors.constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, errors.constData());
    QVERIFY2(errors.contains("Frame rendered"), errors.constData());
    // QML warnings begin with the file they concern, and every file of ours is compiled in.
    QVERIFY2(!errors.contains("qrc:/"), errors.constData());
}

QTEST_MAIN(InstallTest)
#include "InstallTest.moc"
