// climate-cli as a production line runs it: the program itself against the simulator, on a
// pseudo-terminal and over TCP in both framings (RTU over TCP, Modbus TCP). Each test checks what
// the program prints and leaves with against what the simulator holds and counts.
#include "support/FileSizeLimit.h"
#include "support/SimulatorChannel.h"
#include "support/SimulatorProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

struct CliResult {
    int status = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

// A console's output with its lines ended by "\n": Windows' console streams end them "\r\n".
QString consoleText(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
#ifdef Q_OS_WIN
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
    return text;
}

// A parameter file's document with `changes` (register -> value text) made to it and `drop` left
// out.
void changeFields(QJsonObject& document, const std::map<int, QString>& changes, int drop = -1) {
    QJsonArray groups = document.value(QStringLiteral("groups")).toArray();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        QJsonObject group = groups[g].toObject();
        QJsonArray fields;
        for (const QJsonValue& value : group.value(QStringLiteral("fields")).toArray()) {
            QJsonObject field = value.toObject();
            const int reg = field.value(QStringLiteral("register")).toInt();
            if (reg == drop) {
                continue;
            }
            if (const auto change = changes.find(reg); change != changes.end()) {
                field.insert(QStringLiteral("value"), change->second);
            }
            fields.append(field);
        }
        group.insert(QStringLiteral("fields"), fields);
        groups[g] = group;
    }
    document.insert(QStringLiteral("groups"), groups);
}

// climate-cli with `arguments` on `port`, to its end.
CliResult runCli(const QStringList& arguments, const QString& port) {
    QProcess process;
    process.setProgram(QStringLiteral(CLIMATE_CLI_PATH));
    process.setArguments(arguments + QStringList{QStringLiteral("--port"), port});
    QElapsedTimer clock;
    clock.start();
    process.start();
    EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
    CliResult result;
    result.elapsedMs = clock.elapsed();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = consoleText(process.readAllStandardOutput());
    result.err = consoleText(process.readAllStandardError());
    return result;
}

class CliOnSimulator : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString transport = QString::fromLatin1(GetParam());
        const bool started =
            transport == QLatin1String("pty") ? sim.start() : sim.startTcp(transport);
        ASSERT_TRUE(started) << sim.diagnostics().toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    CliResult cli(const QStringList& arguments) { return runCli(arguments, sim.portName()); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The simulator's holding registers 0 ... 46.
    QStringList holdingRegisters() {
        const QString answer = sim.command(QStringLiteral("get hr 0 47"));
        EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
        return answer.mid(3).split(QLatin1Char(' '));
    }

    // The controller's parameters as a file (climate-cli read), changed by `edit` and saved as
    // `name`.
    QString fileFromController(const QString& name,
                               const std::function<void(QJsonObject& document)>& edit) {
        const QString base = path(QStringLiteral("base.json"));
        const CliResult read = cli({QStringLiteral("read"), QStringLiteral("-o"), base});
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        QFile file(base);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        edit(document);
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        return out.fileName();
    }

    // The controller's parameters as a file, with `changes` (register -> value text) made to it
    // and `drop` left out.
    QString parameterFile(const QString& name, const std::map<int, QString>& changes,
                          int drop = -1) {
        return fileFromController(
            name, [&](QJsonObject& document) { changeFields(document, changes, drop); });
    }

    // The controller's parameters as a file holding only the group `record` ("TempAlarm").
    QString groupFile(const QString& name, const QString& record) {
        return fileFromController(name, [&](QJsonObject& document) {
            QJsonArray kept;
            for (const QJsonValue& group : document.value(QStringLiteral("groups")).toArray()) {
                if (group.toObject().value(QStringLiteral("record")).toString() == record) {
                    kept.append(group);
                }
            }
            document.insert(QStringLiteral("groups"), kept);
        });
    }

    SimulatorProcess sim;
    QTemporaryDir folder;
};

// StepRev (unsigned), Heater Enable (a combo box), HighTemp (tenths), Compressor MaxRPM, and a
// calibration that write must leave alone.
const std::map<int, QString> Changes{{0, QStringLiteral("1234")},
                                     {26, QStringLiteral("Disable")},
                                     {28, QStringLiteral("47.5")},
                                     {43, QStringLiteral("3210")},
                                     {33, QStringLiteral("9.9")}};

TEST_P(CliOnSimulator, WriteThenVerifyPassAndTheControllerHoldsTheFile) {
    const QStringList before = holdingRegisters();
    const QString file = parameterFile(QStringLiteral("approved.json"), Changes);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("stats reset")));

    const CliResult write = cli({QStringLiteral("write"), file});
    EXPECT_EQ(write.status, 0) << write.out.toStdString() << write.err.toStdString();
    EXPECT_TRUE(write.out.contains(QLatin1String("(8 of 8)"))) << write.out.toStdString();
    EXPECT_TRUE(write.out.contains(QLatin1String("PASS"))) << write.out.toStdString();
    // The firmware version (the file names one), the eight groups, then one Read All: nothing
    // else went out.
    const QString stats = sim.command(QStringLiteral("stats"));
    EXPECT_TRUE(stats.contains(QLatin1String(" requests=10 "))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QLatin1String(" fc4=1 "))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QLatin1String(" fc16=8 "))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QLatin1String(" fc3=1 "))) << stats.toStdString();

    QStringList expected = before;
    expected[0] = QStringLiteral("1234");
    expected[26] = QStringLiteral("0");
    expected[28] = QStringLiteral("475");
    expected[43] = QStringLiteral("3210");
    EXPECT_EQ(holdingRegisters(), expected) << "calibration (33) and address (27) stay";

    const CliResult verify = cli({QStringLiteral("verify"), file});
    EXPECT_EQ(verify.status, 0) << verify.out.toStdString() << verify.err.toStdString();
    EXPECT_TRUE(verify.err.isEmpty()) << verify.err.toStdString();
}

// What read saved goes back as it came: an untouched controller verifies, and writing the file
// leaves it as it was, a heater hysteresis with a decimal (2.5) among its settings.
TEST_P(CliOnSimulator, AFileReadFromTheControllerVerifiesAndWritesBackUnchanged) {
    ASSERT_TRUE(sim.commandOk(QStringLiteral("set hr 23 25")));
    const QString file = path(QStringLiteral("unit.json"));
    const CliResult read = cli({QStringLiteral("read"), QStringLiteral("-o"), file});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\"value\": \"2.5\""));
    const QStringList before = holdingRegisters();

    const CliResult verify = cli({QStringLiteral("verify"), file});
    EXPECT_EQ(verify.status, 0) << verify.out.toStdString() << verify.err.toStdString();
    const CliResult write = cli({QStringLiteral("write"), file});
    EXPECT_EQ(write.status, 0) << write.out.toStdString() << write.err.toStdString();
    EXPECT_EQ(holdingRegisters(), before);
}

TEST_P(CliOnSimulator, AChangedRegisterFailsVerifyNamingTheField) {
    const QString file = parameterFile(QStringLiteral("approved.json"), Changes);
    ASSERT_EQ(cli({QStringLiteral("write"), file}).status, 0);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("set hr 28 400")));
    ASSERT_TRUE(sim.commandOk(QStringLiteral("set hr 37 1")));

    const CliResult verify = cli({QStringLiteral("verify"), file});
    EXPECT_EQ(verify.status, 1) << verify.err.toStdString();
    EXPECT_TRUE(verify.out.contains(QLatin1String("Temp. Alarm / HighTemp (register 28): file "
                                                  "47.5, controller 40")))
        << verify.out.toStdString();
    EXPECT_TRUE(verify.out.contains(QLatin1String("ExtInput / Enable (register 37)")))
        << verify.out.toStdString();
    EXPECT_TRUE(verify.out.contains(QLatin1String("FAIL: 2 of "))) << verify.out.toStdString();

    const CliResult json = cli({QStringLiteral("verify"), file, QStringLiteral("--json")});
    EXPECT_EQ(json.status, 1);
    const QJsonArray differences = QJsonDocument::fromJson(json.out.toUtf8())
                                       .object()
                                       .value(QStringLiteral("differences"))
                                       .toArray();
    ASSERT_EQ(differences.size(), 2);
    const QJsonObject first = differences[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("group")).toString(), QStringLiteral("Temp. Alarm"));
    EXPECT_EQ(first.value(QStringLiteral("field")).toString(), QStringLiteral("HighTemp"));
    EXPECT_EQ(first.value(QStringLiteral("file")).toString(), QStringLiteral("47.5"));
    EXPECT_EQ(first.value(QStringLiteral("controller")).toString(), QStringLiteral("40"));
}

TEST_P(CliOnSimulator, ASilentControllerIsALinkFailureWithinTheReplyTimeOuts) {
    const QString file = parameterFile(QStringLiteral("approved.json"), Changes);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("silent on")));
    for (const QString& command : {QStringLiteral("verify"), QStringLiteral("write")}) {
        SCOPED_TRACE(command.toStdString());
        const CliResult result = cli({command, file});
        EXPECT_EQ(result.status, 3);
        // One reply time-out (a first wait and 100 receive ticks of 10 ms), and the start.
        EXPECT_LT(result.elapsedMs, 4000);
        EXPECT_EQ(result.err.count(QLatin1Char('\n')), 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("no reply from address 1 in time")))
            << result.err.toStdString();
    }
}

TEST_P(CliOnSimulator, ABadFileOrCommandLineSendsNothing) {
    const QString good = parameterFile(QStringLiteral("good.json"), Changes);
    const QString notJson = path(QStringLiteral("garbage.json"));
    QFile garbage(notJson);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("{ this is not a parameter file");
    garbage.close();
    const std::vector<QStringList> cases{
        {QStringLiteral("write"), notJson},
        {QStringLiteral("verify"), notJson},
        {QStringLiteral("write"), path(QStringLiteral("missing.json"))},
        // A field write needs is missing (Heater's StartTemp), or out of the Set's range.
        {QStringLiteral("write"), parameterFile(QStringLiteral("short.json"), {}, 22)},
        {QStringLiteral("write"),
         parameterFile(QStringLiteral("range.json"), {{28, QStringLiteral("4000")}})},
        {QStringLiteral("write"), good, QStringLiteral("--record"), QStringLiteral("/proc/x")},
        {QStringLiteral("write"), good, QStringLiteral("--count"), QStringLiteral("3")},
        {QStringLiteral("verify")},
        {QStringLiteral("live"), QStringLiteral("--format"), QStringLiteral("xml")},
        {QStringLiteral("find"), QStringLiteral("--first"), QStringLiteral("9"),
         QStringLiteral("--last"), QStringLiteral("3")},
        // verify takes no more than write does: a file of one group, or with a field left out,
        // is no whole setting (--partial compares what it holds, but not nothing).
        {QStringLiteral("verify"),
         groupFile(QStringLiteral("alarm.json"), QStringLiteral("TempAlarm"))},
        {QStringLiteral("verify"), parameterFile(QStringLiteral("short.json"), {}, 22)},
        {QStringLiteral("verify"),
         groupFile(QStringLiteral("calibration.json"), QStringLiteral("Calibration")),
         QStringLiteral("--partial")},
        {QStringLiteral("write"), good, QStringLiteral("--partial")},
        {QStringLiteral("firmware"), QStringLiteral("--baud"), QStringLiteral("57600")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString statsBefore = sim.command(QStringLiteral("stats"));
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.status, 2) << result.out.toStdString() << result.err.toStdString();
        EXPECT_FALSE(result.err.isEmpty());
        EXPECT_EQ(sim.command(QStringLiteral("stats")), statsBefore);
    }
}

TEST_P(CliOnSimulator, ARefusedWriteIsNamedWithItsExceptionCode) {
    const QString file = parameterFile(QStringLiteral("approved.json"), Changes);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("exception 2")));
    // Without the firmware check the first group's write is the first request.
    const CliResult write =
        cli({QStringLiteral("write"), file, QStringLiteral("--ignore-firmware")});
    EXPECT_EQ(write.status, 3);
    EXPECT_TRUE(write.err.contains(
        QLatin1String("Internal Fan: refused by the controller: exception 2 (illegal data "
                      "address)")))
        << write.err.toStdString();
    EXPECT_TRUE(write.out.contains(QLatin1String("Written: none (0 of 8)")))
        << write.out.toStdString();
}

TEST_P(CliOnSimulator, LivePrintsThePinnedValuesOnceACircle) {
    for (const char* line : {"set ir 0 1500", "set ir 4 253", "set ir 6 -42", "set coil 4 1"}) {
        ASSERT_TRUE(sim.commandOk(QString::fromLatin1(line))) << line;
    }
    const CliResult live =
        cli({QStringLiteral("live"), QStringLiteral("--count"), QStringLiteral("3"),
             QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(live.status, 0) << live.err.toStdString();
    const QStringList lines = live.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << live.out.toStdString();
    const QStringList header = lines[0].split(QLatin1Char(','));
    const std::map<QString, QString> pinned{
        {QStringLiteral("Internal fan 1 (RPM)"), QStringLiteral("1500")},
        {QStringLiteral("Temperature 1 (°C)"), QStringLiteral("25.3")},
        {QStringLiteral("Supply voltage (V)"), QStringLiteral("-4.2")},
        {QStringLiteral("Compressor on"), QStringLiteral("1")}};
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList values = lines[row].split(QLatin1Char(','));
        ASSERT_EQ(values.size(), header.size()) << lines[row].toStdString();
        for (const auto& [column, value] : pinned) {
            const qsizetype at = header.indexOf(column);
            ASSERT_GE(at, 0) << column.toStdString();
            EXPECT_EQ(values[at], value) << column.toStdString() << " in row " << row;
        }
    }
}

TEST_P(CliOnSimulator, LiveWithoutACountEndsCleanlyOnSigterm) {
    QProcess live;
#ifdef Q_OS_WIN
    // Its own process group: the only way to send a Ctrl+Break to it alone.
    live.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NEW_PROCESS_GROUP;
    });
#endif
    const QString records = path(QStringLiteral("records"));
    live.start(QStringLiteral(CLIMATE_CLI_PATH),
               {QStringLiteral("live"), QStringLiteral("--port"), sim.portName(),
                QStringLiteral("--record"), records});
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (out.count('\n') < 3 && clock.elapsed() < 20000) {
        live.waitForReadyRead(500);
        out += live.readAllStandardOutput();
    }
    ASSERT_GE(out.count('\n'), 3) << "a header and two circles: " << out.toStdString();
#ifdef Q_OS_WIN
    if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, static_cast<DWORD>(live.processId()))) {
        // Without a console shared with it (a test run under Wine has none, and Wine sends no
        // console events between processes) it cannot be interrupted; the handlers themselves
        // are checked in cli_tests.
        const auto error = ::GetLastError();
        live.kill();
        live.waitForFinished(5000);
        GTEST_SKIP() << "no Ctrl+Break can reach it here (error " << error << ")";
    }
#else
    live.terminate();
#endif
    ASSERT_TRUE(live.waitForFinished(5000));
    EXPECT_EQ(live.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(live.exitCode(), 0) << live.readAllStandardError().toStdString();
    const QStringList saved = QDir(records).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1) << "the record of an interrupted run";
    QFile stored(QDir(records).filePath(saved[0]));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QJsonObject record = QJsonDocument::fromJson(stored.readAll()).object();
    EXPECT_EQ(record.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
}

TEST_P(CliOnSimulator, JsonRecordsParseAndCarryTheTag) {
    const QString file = parameterFile(QStringLiteral("approved.json"), Changes);
    const QString records = path(QStringLiteral("records"));
    const QString tag = QStringLiteral("SN 0012/345");
    const CliResult write =
        cli({QStringLiteral("write"), file, QStringLiteral("--json"), QStringLiteral("--tag"), tag,
             QStringLiteral("--record"), records});
    EXPECT_EQ(write.status, 0) << write.err.toStdString();
    ASSERT_EQ(write.out.count(QLatin1Char('\n')), 1) << "one record, one line";
    QJsonParseError error{};
    const QJsonObject record = QJsonDocument::fromJson(write.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << write.out.toStdString();
    EXPECT_EQ(record.value(QStringLiteral("tag")).toString(), tag);
    EXPECT_EQ(record.value(QStringLiteral("command")).toString(), QStringLiteral("write"));
    EXPECT_EQ(record.value(QStringLiteral("status")).toInt(-1), 0);
    EXPECT_EQ(record.value(QStringLiteral("result")).toString(), QStringLiteral("pass"));
    EXPECT_EQ(record.value(QStringLiteral("written")).toArray().size(), 8);
    EXPECT_TRUE(record.value(QStringLiteral("differences")).toArray().isEmpty());
    EXPECT_EQ(record.value(QStringLiteral("firmware")).toString(),
              QStringLiteral("DCAC-HEX V1.00"));
    EXPECT_EQ(record.value(QStringLiteral("fileFirmware")).toString(),
              QStringLiteral("DCAC-HEX V1.00"));
    EXPECT_TRUE(record.value(QStringLiteral("firmwareMatches")).toBool(false));

    const QStringList saved = QDir(records).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].endsWith(QLatin1String("_SN_0012_345_write.json")))
        << saved[0].toStdString();
    QFile stored(QDir(records).filePath(saved[0]));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(stored.readAll()).object(), record);

    // A failed run has its record too, with the reason.
    ASSERT_TRUE(sim.commandOk(QStringLiteral("silent on")));
    const CliResult firmware =
        cli({QStringLiteral("firmware"), QStringLiteral("--json"), QStringLiteral("--tag"), tag});
    EXPECT_EQ(firmware.status, 3);
    const QJsonObject failed = QJsonDocument::fromJson(firmware.out.toUtf8()).object();
    EXPECT_EQ(failed.value(QStringLiteral("tag")).toString(), tag);
    EXPECT_EQ(failed.value(QStringLiteral("result")).toString(), QStringLiteral("link failure"));
    EXPECT_TRUE(
        failed.value(QStringLiteral("reason")).toString().contains(QLatin1String("no reply")));
}

TEST_P(CliOnSimulator, FirmwareAndFindNameTheController) {
    const CliResult firmware = cli({QStringLiteral("firmware")});
    EXPECT_EQ(firmware.status, 0) << firmware.err.toStdString();
    EXPECT_EQ(firmware.out, QStringLiteral("DCAC-HEX V1.00\n"));

    ASSERT_TRUE(sim.commandOk(QStringLiteral("address 3")));
    const CliResult find =
        cli({QStringLiteral("find"), QStringLiteral("--first"), QStringLiteral("1"),
             QStringLiteral("--last"), QStringLiteral("4")});
    EXPECT_EQ(find.status, 0) << find.err.toStdString();
    EXPECT_EQ(find.out, QStringLiteral("address 3: firmware DCAC-HEX V1.00\n"));
    EXPECT_EQ(find.err, QString()) << "no progress where standard error is no terminal";
    const CliResult nobody =
        cli({QStringLiteral("find"), QStringLiteral("--last"), QStringLiteral("2")});
    EXPECT_EQ(nobody.status, 3);
}

TEST_P(CliOnSimulator, VerifyPartialComparesOnlyTheFieldsTheFileHolds) {
    const QString alarm = groupFile(QStringLiteral("alarm.json"), QStringLiteral("TempAlarm"));
    const CliResult pass = cli({QStringLiteral("verify"), alarm, QStringLiteral("--partial")});
    EXPECT_EQ(pass.status, 0) << pass.out.toStdString() << pass.err.toStdString();
    EXPECT_TRUE(pass.out.contains(QLatin1String("PASS: 2 fields match"))) << pass.out.toStdString();

    // A field outside the file is no business of it; one inside is.
    ASSERT_TRUE(sim.commandOk(QStringLiteral("set hr 0 999")));
    EXPECT_EQ(cli({QStringLiteral("verify"), alarm, QStringLiteral("--partial")}).status, 0);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("set hr 29 10")));
    const CliResult differs = cli(
        {QStringLiteral("verify"), alarm, QStringLiteral("--partial"), QStringLiteral("--json")});
    EXPECT_EQ(differs.status, 1) << differs.err.toStdString();
    const QJsonObject record = QJsonDocument::fromJson(differs.out.toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("compared")).toInt(), 2);
    EXPECT_TRUE(record.value(QStringLiteral("partial")).toBool(false));
    const QJsonArray differences = record.value(QStringLiteral("differences")).toArray();
    ASSERT_EQ(differences.size(), 1);
    EXPECT_EQ(differences[0].toObject().value(QStringLiteral("register")).toInt(), 29);
}

TEST_P(CliOnSimulator, AFileForOtherFirmwareIsADifferenceAndWriteSendsNothing) {
    const QString file = fileFromController(QStringLiteral("old.json"), [](QJsonObject& document) {
        QJsonObject header = document.value(QStringLiteral("header")).toObject();
        header.insert(QStringLiteral("firmware"), QStringLiteral("DCAC-HEX V0.90"));
        document.insert(QStringLiteral("header"), header);
    });
    const QStringList before = holdingRegisters();

    const CliResult verify = cli({QStringLiteral("verify"), file});
    EXPECT_EQ(verify.status, 1) << verify.err.toStdString();
    EXPECT_TRUE(verify.out.contains(
        QLatin1String("DIFF firmware: file DCAC-HEX V0.90, controller DCAC-HEX V1.00")))
        << verify.out.toStdString();
    EXPECT_TRUE(verify.out.contains(QLatin1String("FAIL: the firmware differs")))
        << verify.out.toStdString();

    ASSERT_TRUE(sim.commandOk(QStringLiteral("stats reset")));
    const CliResult write = cli({QStringLiteral("write"), file, QStringLiteral("--json")});
    EXPECT_EQ(write.status, 1) << write.err.toStdString();
    const QJsonObject record = QJsonDocument::fromJson(write.out.toUtf8()).object();
    EXPECT_EQ(record.value(QStringLiteral("firmware")).toString(),
              QStringLiteral("DCAC-HEX V1.00"));
    EXPECT_EQ(record.value(QStringLiteral("fileFirmware")).toString(),
              QStringLiteral("DCAC-HEX V0.90"));
    EXPECT_FALSE(record.value(QStringLiteral("firmwareMatches")).toBool(true));
    EXPECT_TRUE(record.value(QStringLiteral("written")).toArray().isEmpty());
    // The firmware read and nothing else.
    const QString stats = sim.command(QStringLiteral("stats"));
    EXPECT_TRUE(stats.contains(QLatin1String(" requests=1 "))) << stats.toStdString();
    EXPECT_TRUE(stats.contains(QLatin1String(" fc4=1 "))) << stats.toStdString();
    EXPECT_EQ(holdingRegisters(), before);

    // Told to, both let the firmware be.
    for (const QString& command : {QStringLiteral("verify"), QStringLiteral("write")}) {
        SCOPED_TRACE(command.toStdString());
        const CliResult ignoring = cli({command, file, QStringLiteral("--ignore-firmware")});
        EXPECT_EQ(ignoring.status, 0) << ignoring.out.toStdString() << ignoring.err.toStdString();
    }
}

// A record the run cannot leave behind makes the run fail with status 4, and standard output says
// so; a run that failed on the link keeps its status 3.
TEST_P(CliOnSimulator, ARecordTheDiskCannotTakeIsStatusFour) {
    if (!FileSizeLimit::available()) {
        GTEST_SKIP() << "no way to fill the disk here";
    }
    const QString file = parameterFile(QStringLiteral("approved.json"), {});
    const QString differing = parameterFile(QStringLiteral("differing.json"), Changes);
    const QString records = path(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    const struct {
        QStringList arguments;
        const char* fault;
        int status;
        const char* result;
    } cases[] = {
        {{QStringLiteral("firmware")}, "clear", 4, "record not written"},
        {{QStringLiteral("verify"), file}, "clear", 4, "record not written"},
        {{QStringLiteral("verify"), differing}, "clear", 4, "record not written"},
        {{QStringLiteral("verify"), file}, "silent on", 3, "link failure"},
    };
    for (const auto& [arguments, fault, status, result] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString() + " / " + fault);
        ASSERT_TRUE(sim.commandOk(QString::fromLatin1(fault)));
        CliResult run;
        {
            // Room for the serial port's lock file (a few short lines), none for a record.
            const FileSizeLimit fullDisk(256);
            run = cli(arguments +
                      QStringList{QStringLiteral("--json"), QStringLiteral("--record"), records});
        }
        EXPECT_EQ(run.status, status) << run.err.toStdString();
        const QJsonObject record = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(record.value(QStringLiteral("status")).toInt(-1), status);
        EXPECT_EQ(record.value(QStringLiteral("result")).toString(), QString::fromLatin1(result));
        EXPECT_FALSE(record.value(QStringLiteral("recordProblem")).toString().isEmpty());
        EXPECT_TRUE(run.err.contains(QLatin1String("the record was not written")))
            << run.err.toStdString();
        EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "no part of a record";
    }
    ASSERT_TRUE(sim.commandOk(QStringLiteral("clear")));
}

TEST_P(CliOnSimulator, ARecordFolderLostDuringTheRunIsStatusFour) {
    const QString records = path(QStringLiteral("records"));
    QProcess live;
    live.start(QStringLiteral(CLIMATE_CLI_PATH),
               {QStringLiteral("live"), QStringLiteral("--count"), QStringLiteral("8"),
                QStringLiteral("--port"), sim.portName(), QStringLiteral("--record"), records});
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (out.count('\n') < 2 && clock.elapsed() < 20000) {
        live.waitForReadyRead(500);
        out += live.readAllStandardOutput();
    }
    ASSERT_GE(out.count('\n'), 2) << "a header and a circle: " << out.toStdString();
    // The folder goes while the unit is polled, and a file takes its name.
    ASSERT_TRUE(QDir(records).removeRecursively());
    QFile blocker(records);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ASSERT_TRUE(live.waitForFinished(60000));
    out += live.readAllStandardOutput();
    const QString err = consoleText(live.readAllStandardError());
    EXPECT_EQ(live.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(live.exitCode(), 4) << err.toStdString();
    EXPECT_EQ(out.count('\n'), 9) << "the run itself went to its end";
    EXPECT_TRUE(err.contains(QLatin1String("the record was not written"))) << err.toStdString();
}

// A port name that cannot be a port and a baud rate the tool does not offer are usage errors,
// before any port is tried.
TEST(CliCommandLine, AMalformedPortOrBaudRateIsAUsageError) {
    const std::vector<QStringList> cases{
        {QStringLiteral("firmware"), QStringLiteral("--port"),
         QStringLiteral("rtu+tcp://127.0.0.1")},
        {QStringLiteral("firmware"), QStringLiteral("--port"), QStringLiteral("tcp://")},
        {QStringLiteral("firmware"), QStringLiteral("--port"),
         QStringLiteral("rtu+tcp://127.0.0.1:1"), QStringLiteral("--baud"),
         QStringLiteral("57600")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(CLIMATE_CLI_PATH), arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2);
        const QString err = consoleText(process.readAllStandardError());
        EXPECT_TRUE(err.contains(QLatin1String("--help"))) << err.toStdString();
        EXPECT_FALSE(err.contains(QLatin1String("link failure"))) << err.toStdString();
    }
}

// A pseudo-terminal where the simulator can serve one (not to a Windows build under Wine).
std::vector<const char*> transports() {
    std::vector<const char*> all{"rtu", "mbap"};
    if (SimulatorChannel::servesSerialPorts()) {
        all.insert(all.begin(), "pty");
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Transports, CliOnSimulator, testing::ValuesIn(transports()));

// Three controllers on one line, as a rack of enclosures is wired: climate-cli --address 1-3 runs
// each command for each unit in turn on the one port, and says which unit each line, file and
// record is about.
class CliOnThreeUnits : public testing::Test {
protected:
    void SetUp() override {
        const QStringList units{QStringLiteral("--address"), QStringLiteral("1,2,3")};
        const bool started = SimulatorChannel::servesSerialPorts()
                                 ? sim.start(units)
                                 : sim.startTcp(QStringLiteral("rtu"), units);
        ASSERT_TRUE(started) << sim.diagnostics().toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    CliResult cli(const QStringList& arguments) { return runCli(arguments, sim.portName()); }
    QString path(const QString& name) const { return folder.filePath(name); }

    // A console command for one unit ("silent on").
    bool unitCommand(int unit, const QString& line) {
        return sim.commandOk(QStringLiteral("unit %1 %2").arg(unit).arg(line));
    }
    QString unitAnswer(int unit, const QString& line) {
        return sim.command(QStringLiteral("unit %1 %2").arg(unit).arg(line));
    }
    QStringList holdingRegisters(int unit) {
        const QString answer = unitAnswer(unit, QStringLiteral("get hr 0 47"));
        EXPECT_TRUE(answer.startsWith(QLatin1String("ok "))) << answer.toStdString();
        return answer.mid(3).split(QLatin1Char(' '));
    }

    // Unit 1's parameters read as a file, with `changes` made to it.
    QString approvedFile(const std::map<int, QString>& changes) {
        const QString base = path(QStringLiteral("base.json"));
        const CliResult read = cli({QStringLiteral("read"), QStringLiteral("-o"), base});
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        QJsonObject document = readJson(base);
        changeFields(document, changes);
        QFile out(path(QStringLiteral("approved.json")));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
        return out.fileName();
    }

    static QJsonObject readJson(const QString& file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        return QJsonDocument::fromJson(in.readAll()).object();
    }

    // A parameter file's text for `reg`.
    static QString fieldValue(const QJsonObject& document, int reg) {
        for (const QJsonValue& group : document.value(QStringLiteral("groups")).toArray()) {
            for (const QJsonValue& field :
                 group.toObject().value(QStringLiteral("fields")).toArray()) {
                if (field.toObject().value(QStringLiteral("register")).toInt() == reg) {
                    return field.toObject().value(QStringLiteral("value")).toString();
                }
            }
        }
        return {};
    }

    // --json's output: one record per line.
    static std::vector<QJsonObject> jsonLines(const QString& out) {
        std::vector<QJsonObject> all;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QJsonParseError error{};
            all.push_back(QJsonDocument::fromJson(line.toUtf8(), &error).object());
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        }
        return all;
    }

    SimulatorProcess sim;
    QTemporaryDir folder;
};

// A silent unit in the middle costs its time-out and no more: the unit after it is read, into its
// own file, and the run ends with the link failure.
TEST_F(CliOnThreeUnits, ReadSavesOneFilePerUnitPastASilentOne) {
    ASSERT_TRUE(unitCommand(2, QStringLiteral("silent on")));
    ASSERT_TRUE(unitCommand(3, QStringLiteral("set hr 28 400")));
    const CliResult read =
        cli({QStringLiteral("read"), QStringLiteral("--address"), QStringLiteral("1-3"),
             QStringLiteral("-o"), path(QStringLiteral("unit{address}.json"))});
    EXPECT_EQ(read.status, 3) << read.err.toStdString();
    EXPECT_EQ(read.out,
              QStringLiteral("unit 1: Saved %1 (firmware DCAC-HEX V1.00).\n"
                             "unit 3: Saved %2 (firmware DCAC-HEX V1.00).\n")
                  .arg(path(QStringLiteral("unit1.json")), path(QStringLiteral("unit3.json"))));
    EXPECT_EQ(read.err, QStringLiteral("climate-cli: unit 2: link failure: Read All: no reply "
                                       "from address 2 in time\n"));
    // One reply time-out (as a lone silent unit's), and two units' reads.
    EXPECT_LT(read.elapsedMs, 6000);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("unit2.json"))));
    const QJsonObject first = readJson(path(QStringLiteral("unit1.json")));
    const QJsonObject third = readJson(path(QStringLiteral("unit3.json")));
    EXPECT_EQ(fieldValue(first, 28), QStringLiteral("55"));
    EXPECT_EQ(fieldValue(third, 28), QStringLiteral("40"));
    EXPECT_EQ(
        first.value(QStringLiteral("header")).toObject().value(QStringLiteral("DeviceAddress")), 1);
    EXPECT_EQ(
        third.value(QStringLiteral("header")).toObject().value(QStringLiteral("DeviceAddress")), 3);

    // One file for three units would keep only the last: refused before the bus.
    const QString statsBefore = unitAnswer(1, QStringLiteral("stats"));
    const CliResult oneFile =
        cli({QStringLiteral("read"), QStringLiteral("--address"), QStringLiteral("1-3"),
             QStringLiteral("-o"), path(QStringLiteral("units.json"))});
    EXPECT_EQ(oneFile.status, 2);
    EXPECT_TRUE(oneFile.err.contains(QLatin1String("{address}"))) << oneFile.err.toStdString();
    EXPECT_EQ(unitAnswer(1, QStringLiteral("stats")), statsBefore);
}

// A bad file is every unit's problem: said once, nothing sent, and each unit's record says so.
TEST_F(CliOnThreeUnits, AProblemBeforeTheBusIsEveryUnitsAndSaidOnce) {
    const QString notJson = path(QStringLiteral("garbage.json"));
    QFile garbage(notJson);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("{ this is not a parameter file");
    garbage.close();
    const QString statsBefore = unitAnswer(1, QStringLiteral("stats"));
    const CliResult verify = cli({QStringLiteral("verify"), notJson, QStringLiteral("--address"),
                                  QStringLiteral("1-3"), QStringLiteral("--json")});
    EXPECT_EQ(verify.status, 2);
    EXPECT_EQ(verify.err.count(QLatin1Char('\n')), 1) << verify.err.toStdString();
    EXPECT_FALSE(verify.err.contains(QLatin1String("unit "))) << verify.err.toStdString();
    const std::vector<QJsonObject> unitRecords = jsonLines(verify.out);
    ASSERT_EQ(unitRecords.size(), 3U) << verify.out.toStdString();
    for (int unit = 1; unit <= 3; ++unit) {
        const QJsonObject& record = unitRecords[static_cast<std::size_t>(unit - 1)];
        EXPECT_EQ(record.value(QStringLiteral("address")).toInt(), unit);
        EXPECT_EQ(record.value(QStringLiteral("status")).toInt(-1), 2);
        EXPECT_FALSE(record.value(QStringLiteral("reason")).toString().isEmpty());
        EXPECT_FALSE(record.contains(QStringLiteral("bytesSent"))) << "no port was tried";
    }
    EXPECT_EQ(unitAnswer(1, QStringLiteral("stats")), statsBefore);
}

// write to three units, the second silent: the other two get the file, each exactly as a lone unit
// would, and every unit has its own record line and file.
TEST_F(CliOnThreeUnits, WriteGivesEachUnitItsOwnRecord) {
    const QString file = approvedFile(Changes);
    const QStringList before = holdingRegisters(2);
    ASSERT_TRUE(unitCommand(2, QStringLiteral("silent on")));
    ASSERT_TRUE(sim.commandOk(QStringLiteral("stats reset")));
    const QString records = path(QStringLiteral("records"));

    const CliResult write =
        cli({QStringLiteral("write"), file, QStringLiteral("--address"), QStringLiteral("1-3"),
             QStringLiteral("--json"), QStringLiteral("--tag"), QStringLiteral("rack7"),
             QStringLiteral("--record"), records});
    EXPECT_EQ(write.status, 3) << write.err.toStdString();
    const std::vector<QJsonObject> lines = jsonLines(write.out);
    ASSERT_EQ(lines.size(), 3U) << write.out.toStdString();
    const int statuses[] = {0, 3, 0};
    for (int unit = 1; unit <= 3; ++unit) {
        SCOPED_TRACE(unit);
        const QJsonObject& record = lines[static_cast<std::size_t>(unit - 1)];
        EXPECT_EQ(record.value(QStringLiteral("address")).toInt(), unit);
        EXPECT_EQ(record.value(QStringLiteral("status")).toInt(-1), statuses[unit - 1]);
        EXPECT_EQ(record.value(QStringLiteral("tag")).toString(), QStringLiteral("rack7"));
    }
    for (const QJsonObject& record : {lines[0], lines[2]}) {
        EXPECT_EQ(record.value(QStringLiteral("result")).toString(), QStringLiteral("pass"));
        EXPECT_EQ(record.value(QStringLiteral("written")).toArray().size(), 8);
    }
    // Each unit's own bytes: the same for the two that took the file; the silent one's request
    // for the firmware went unanswered.
    EXPECT_EQ(lines[0].value(QStringLiteral("bytesSent")),
              lines[2].value(QStringLiteral("bytesSent")));
    EXPECT_EQ(lines[0].value(QStringLiteral("bytesReceived")),
              lines[2].value(QStringLiteral("bytesReceived")));
    EXPECT_EQ(lines[1].value(QStringLiteral("bytesSent")).toInt(), 8);
    EXPECT_EQ(lines[1].value(QStringLiteral("bytesReceived")).toInt(-1), 0);
    EXPECT_TRUE(lines[1]
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(QLatin1String("no reply from address 2 in time")));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("written")));

    // The firmware, the eight groups and the read-back for each, as for a lone unit.
    QStringList expected = before;
    expected[0] = QStringLiteral("1234");
    expected[26] = QStringLiteral("0");
    expected[28] = QStringLiteral("475");
    expected[43] = QStringLiteral("3210");
    for (const int unit : {1, 3}) {
        SCOPED_TRACE(unit);
        const QString stats = unitAnswer(unit, QStringLiteral("stats"));
        EXPECT_TRUE(stats.contains(QLatin1String(" requests=10 "))) << stats.toStdString();
        EXPECT_TRUE(stats.contains(QLatin1String(" fc16=8 "))) << stats.toStdString();
        QStringList held = expected;
        held[27] = QString::number(unit); // its own address stays
        QStringList actual = holdingRegisters(unit);
        EXPECT_EQ(actual, held);
    }
    EXPECT_EQ(holdingRegisters(2), before) << "the silent unit got nothing";

    QStringList saved = QDir(records).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(saved.size(), 3) << saved.join(' ').toStdString();
    for (int unit = 1; unit <= 3; ++unit) {
        SCOPED_TRACE(unit);
        const auto named = std::ranges::find_if(saved, [unit](const QString& name) {
            return name.endsWith(QStringLiteral("_rack7_address%1_write.json").arg(unit));
        });
        ASSERT_NE(named, saved.end()) << saved.join(' ').toStdString();
        EXPECT_EQ(readJson(QDir(records).filePath(*named)),
                  lines[static_cast<std::size_t>(unit - 1)]);
    }
}

// verify names the unit on each line, and the run's status is its worst unit's: a link failure
// (3), then a lost record (4), then differences (1).
TEST_F(CliOnThreeUnits, VerifyNamesEachUnitAndEndsWithTheWorstStatus) {
    const QString file = approvedFile({});
    ASSERT_TRUE(unitCommand(3, QStringLiteral("set hr 28 400")));
    const CliResult text =
        cli({QStringLiteral("verify"), file, QStringLiteral("--address"), QStringLiteral("1-3")});
    EXPECT_EQ(text.status, 1) << text.err.toStdString();
    EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << text.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("unit 1: PASS: 39 fields match")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("unit 2: PASS: 39 fields match")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("unit 3: DIFF Temp. Alarm / HighTemp (register 28): file "
                                       "55, controller 40"));
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("unit 3: FAIL: 1 of 39 fields differ")))
        << lines[3].toStdString();

    const struct {
        const char* addresses;
        bool secondSilent;
        bool recordLost;
        int status;
        std::vector<int> units;
    } cases[] = {
        {"1", false, false, 0, {0}},         {"1,3", false, false, 1, {0, 1}},
        {"1-3", true, false, 3, {0, 3, 1}},  {"1,3", false, true, 4, {4, 4}},
        {"3,2,1", true, true, 3, {4, 3, 4}},
    };
    const QString records = path(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    for (const auto& [addresses, secondSilent, recordLost, status, units] : cases) {
        SCOPED_TRACE(std::string(addresses) + (secondSilent ? " silent" : "") +
                     (recordLost ? " full disk" : ""));
        if (recordLost && !FileSizeLimit::available()) {
            continue;
        }
        ASSERT_TRUE(unitCommand(2, secondSilent ? QStringLiteral("silent on")
                                                : QStringLiteral("silent off")));
        CliResult run;
        {
            const std::optional<FileSizeLimit> fullDisk =
                recordLost ? std::optional<FileSizeLimit>(std::in_place, 256) : std::nullopt;
            run = cli({QStringLiteral("verify"), file, QStringLiteral("--address"),
                       QString::fromLatin1(addresses), QStringLiteral("--json"),
                       QStringLiteral("--record"), records});
        }
        EXPECT_EQ(run.status, status) << run.err.toStdString();
        const std::vector<QJsonObject> unitRecords = jsonLines(run.out);
        ASSERT_EQ(unitRecords.size(), units.size()) << run.out.toStdString();
        const QStringList order = QString::fromLatin1(addresses).split(QLatin1Char(','));
        for (std::size_t unit = 0; unit < units.size(); ++unit) {
            EXPECT_EQ(unitRecords[unit].value(QStringLiteral("status")).toInt(-1), units[unit]);
            if (order.size() == static_cast<qsizetype>(units.size())) {
                EXPECT_EQ(unitRecords[unit].value(QStringLiteral("address")).toInt(),
                          order[static_cast<qsizetype>(unit)].toInt());
            }
        }
    }
}

// live interleaves the units circle by circle, each line led by its unit's address; a unit whose
// polling fails drops out and the others go on.
TEST_F(CliOnThreeUnits, LiveLeadsEachLineWithTheUnitsAddress) {
    ASSERT_TRUE(unitCommand(1, QStringLiteral("set ir 0 1111")));
    ASSERT_TRUE(unitCommand(3, QStringLiteral("set ir 0 3333")));
    ASSERT_TRUE(unitCommand(2, QStringLiteral("silent on")));
    const CliResult live =
        cli({QStringLiteral("live"), QStringLiteral("--address"), QStringLiteral("1-3"),
             QStringLiteral("--count"), QStringLiteral("2")});
    EXPECT_EQ(live.status, 3) << live.err.toStdString();
    EXPECT_TRUE(live.err.startsWith(QLatin1String("climate-cli: unit 2: link failure: the status "
                                                  "coils: no reply from address 2 in time")))
        << live.err.toStdString();
    const QStringList lines = live.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << live.out.toStdString();
    const QStringList header = lines[0].split(QLatin1Char(','));
    EXPECT_EQ(header.mid(0, 3), (QStringList{QStringLiteral("address"), QStringLiteral("time"),
                                             QStringLiteral("Internal fan 1 (RPM)")}));
    const QStringList order{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1"),
                            QStringLiteral("3")};
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList values = lines[row].split(QLatin1Char(','));
        ASSERT_EQ(values.size(), header.size()) << lines[row].toStdString();
        EXPECT_EQ(values[0], order[row - 1]);
        EXPECT_EQ(values[2], values[0] == QLatin1String("1") ? QStringLiteral("1111")
                                                             : QStringLiteral("3333"));
    }

    const CliResult json =
        cli({QStringLiteral("live"), QStringLiteral("--address"), QStringLiteral("1,3"),
             QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--format"),
             QStringLiteral("json")});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const std::vector<QJsonObject> samples = jsonLines(json.out);
    ASSERT_EQ(samples.size(), 2U);
    for (const auto& [sample, address, fan] :
         {std::tuple{samples[0], 1, 1111}, std::tuple{samples[1], 3, 3333}}) {
        EXPECT_EQ(sample.value(QStringLiteral("address")).toInt(), address);
        EXPECT_EQ(sample.value(QStringLiteral("Internal fan 1 (RPM)")).toInt(), fan);
    }
}

} // namespace
