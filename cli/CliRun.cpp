#include "CliRun.h"

#include "ControllerLink.h"
#include "Interruption.h"
#include "LiveColumns.h"
#include "ParameterCheck.h"
#include "ProgressLine.h"
#include "RunRecord.h"

#include "config/ParameterFile.h"
#include "config/SetAllPlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace climate::cli {

using namespace climate::config;

namespace {

const char* resultName(ExitStatus status, Command command) {
    switch (status) {
    case ExitStatus::Success:
        return command == Command::Write || command == Command::Verify ? "pass" : "ok";
    case ExitStatus::Differences:
        return "differences";
    case ExitStatus::Usage:
        return "usage error";
    case ExitStatus::LinkFailure:
        return "link failure";
    case ExitStatus::RecordNotWritten:
        return "record not written";
    }
    return "?";
}

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QJsonArray toJson(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

} // namespace

CliRun::CliRun(Options options, std::FILE* out, std::FILE* err)
    : m_options(std::move(options)), m_out(out), m_err(err) {}

CliRun::~CliRun() = default;

const QJsonObject& CliRun::record() const {
    static const QJsonObject none;
    return m_units.empty() ? none : m_units.back().record;
}

QByteArray CliRun::unitPrefix() const {
    return several() && m_unit != nullptr
               ? QByteArray("unit ") + QByteArray::number(m_unit->address) + ": "
               : QByteArray();
}

void CliRun::print(const QByteArray& text) {
    const QByteArray prefix = unitPrefix();
    if (prefix.isEmpty()) {
        printRaw(text);
        return;
    }
    QByteArray lines;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty()) {
            lines += prefix + line + '\n';
        }
    }
    printRaw(lines);
}

void CliRun::printRaw(const QByteArray& text) {
    if (m_options.json) {
        return; // the records alone go to standard output
    }
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), m_out);
    std::fflush(m_out);
}

ExitStatus CliRun::fail(ExitStatus status, const QString& reason) {
    const char* kind = status == ExitStatus::LinkFailure ? "link failure: " : "";
    std::fprintf(m_err, "climate-cli: %s%s%s\n", unitPrefix().constData(), kind,
                 reason.toUtf8().constData());
    // A failure before any unit's turn (a bad file, a port that does not open) is every unit's.
    for (Unit& unit : m_units) {
        if (m_unit == nullptr || &unit == m_unit) {
            unit.record.insert(QStringLiteral("reason"), reason);
        }
    }
    return status;
}

ExitStatus CliRun::execute() {
    const QDateTime started = QDateTime::currentDateTimeUtc();
    // find searches the bus itself: one run, whatever --address says.
    std::vector<std::uint8_t> addresses = m_options.addresses;
    if (m_options.command == Command::Find || addresses.empty()) {
        addresses = {m_options.address};
    }
    for (const std::uint8_t address : addresses) {
        Unit unit;
        unit.address = address;
        unit.started = started;
        unit.record = QJsonObject{
            {QStringLiteral("program"), QStringLiteral("climate-cli")},
            {QStringLiteral("version"), QStringLiteral(CLIMATE_VERSION)},
            {QStringLiteral("command"), QLatin1String(commandName(m_options.command))},
            {QStringLiteral("tag"), m_options.tag},
            {QStringLiteral("port"), m_options.port},
            {QStringLiteral("address"), address},
            {QStringLiteral("baud"), m_options.baud},
        };
        m_units.push_back(std::move(unit));
    }
    m_unit = nullptr;

    ExitStatus shared = prepare();
    if (shared == ExitStatus::Success) {
        try {
            openLink();
        } catch (const LinkError& error) {
            shared = fail(ExitStatus::LinkFailure, QString::fromUtf8(error.what()));
        }
    }
    ExitStatus worst = ExitStatus::Success;
    const auto close = [&](Unit& unit, ExitStatus status) {
        m_unit = &unit;
        worst = moreSevere(worst, finish(status));
    };
    if (shared != ExitStatus::Success) {
        for (Unit& unit : m_units) {
            close(unit, shared);
        }
    } else if (m_options.command == Command::Live) {
        // The units' circles interleave; their records close together at the end.
        live();
        for (Unit& unit : m_units) {
            close(unit, unit.status);
        }
    } else {
        // Each unit's turn ends with its record, before the next unit's begins; a unit that
        // fails costs its own time-outs and no more.
        for (Unit& unit : m_units) {
            if (&unit != &m_units.front()) {
                unit.started = QDateTime::currentDateTimeUtc();
            }
            close(unit, onUnit(unit, [this] { return run(); }));
        }
    }
    return worst;
}

ExitStatus CliRun::onUnit(Unit& unit, const std::function<ExitStatus()>& step) {
    m_unit = &unit;
    m_link->switchAddress(unit.address);
    m_options.address = unit.address;
    const std::uint64_t sent = m_link->bytesSent();
    const std::uint64_t received = m_link->bytesReceived();
    const qsizetype messages = m_link->messages().size();
    ExitStatus status = ExitStatus::Success;
    try {
        status = step();
    } catch (const LinkError& error) {
        status = fail(ExitStatus::LinkFailure, QString::fromUtf8(error.what()));
    }
    unit.bytesSent += m_link->bytesSent() - sent;
    unit.bytesReceived += m_link->bytesReceived() - received;
    unit.messages += m_link->messages().mid(messages);
    return status;
}

void CliRun::settle(ExitStatus status) {
    m_unit->record.insert(QStringLiteral("status"), static_cast<int>(status));
    m_unit->record.insert(QStringLiteral("result"),
                          QLatin1String(resultName(status, m_options.command)));
}

ExitStatus CliRun::finish(ExitStatus status) {
    Unit& unit = *m_unit;
    QJsonObject& record = unit.record;
    record.insert(QStringLiteral("started"), unit.started.toString(Qt::ISODateWithMs));
    record.insert(QStringLiteral("finished"), nowText());
    record.insert(QStringLiteral("durationMs"),
                  unit.started.msecsTo(QDateTime::currentDateTimeUtc()));
    settle(status);
    if (m_link) {
        // Boxes the engine raised (none in a normal run) go to the record and to standard error.
        if (!unit.messages.isEmpty()) {
            record.insert(QStringLiteral("messages"), QJsonArray::fromStringList(unit.messages));
            for (const QString& message : unit.messages) {
                std::fprintf(m_err, "climate-cli: %s%s\n", unitPrefix().constData(),
                             message.toUtf8().constData());
            }
        }
        record.insert(QStringLiteral("bytesSent"), static_cast<qint64>(unit.bytesSent));
        record.insert(QStringLiteral("bytesReceived"), static_cast<qint64>(unit.bytesReceived));
    }
    const QByteArrayList* samples = unit.samples ? &*unit.samples : nullptr;
    // The file first: what standard output says afterwards is then the run's last word. A run
    // whose record is lost has not passed, whatever it found.
    QString recordPath;
    if (!m_options.recordDir.isEmpty()) {
        QString problem;
        const QString command = QLatin1String(commandName(m_options.command));
        recordPath = writeRecordFile(
            m_options.recordDir,
            several() ? recordFileName(unit.started, m_options.tag, command, unit.address)
                      : recordFileName(unit.started, m_options.tag, command),
            record, problem, samples);
        if (recordPath.isEmpty()) {
            std::fprintf(m_err, "climate-cli: %sthe record was not written: %s\n",
                         unitPrefix().constData(), problem.toUtf8().constData());
            record.insert(QStringLiteral("recordProblem"), problem);
            const ExitStatus worse = moreSevere(status, ExitStatus::RecordNotWritten);
            if (worse != status) {
                record.insert(QStringLiteral("reason"),
                              QStringLiteral("the record was not written: %1").arg(problem));
                status = worse;
                settle(status);
            }
        }
    }
    if (m_options.json) {
        const QByteArray line = recordText(record, samples, QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_out);
        std::fflush(m_out);
    } else if (!recordPath.isEmpty()) {
        std::fprintf(m_err, "%sRecord: %s\n", unitPrefix().constData(),
                     recordPath.toUtf8().constData());
    }
    return status;
}

void CliRun::openLink() {
    m_link = std::make_unique<ControllerLink>();
    m_link->open({m_options.port, m_options.baud, m_options.address});
}

ExitStatus CliRun::prepare() {
    // Everything that can be checked without the bus first: nothing is sent unless it is usable.
    if (!m_options.recordDir.isEmpty()) {
        if (const QString problem = recordFolderProblem(m_options.recordDir); !problem.isEmpty()) {
            return fail(ExitStatus::Usage, problem);
        }
    }
    const bool write = m_options.command == Command::Write;
    if (write || m_options.command == Command::Verify) {
        for (Unit& unit : m_units) {
            unit.record.insert(QStringLiteral("file"), m_options.file);
        }
        m_file = std::make_unique<ParameterSet>();
        if (const std::optional<QString> problem = loadParameterSet(m_options.file, *m_file)) {
            return fail(ExitStatus::Usage, *problem);
        }
        if (!m_file->skipped.isEmpty()) {
            std::fprintf(m_err, "climate-cli: skipped, unknown to this program: %s\n",
                         m_file->skipped.join(QStringLiteral("; ")).toUtf8().constData());
        }
        if (!write) {
            for (Unit& unit : m_units) {
                unit.record.insert(QStringLiteral("partial"), m_options.partial);
            }
        }
        // A file that does not hold every field write sends is refused by both, so that a
        // cut-down file never passes as the whole setting; verify --partial compares what it
        // holds.
        if (!write && m_options.partial) {
            if (!holdsAnyComparedField(*m_file)) {
                return fail(ExitStatus::Usage,
                            QStringLiteral("%1 holds none of the fields verify compares")
                                .arg(m_options.file));
            }
        } else if (const std::optional<QString> missing = firstMissingField(*m_file)) {
            return fail(ExitStatus::Usage,
                        write ? QStringLiteral("%1 lacks %2: write needs every field it sends")
                                    .arg(m_options.file, *missing)
                              : QStringLiteral("%1 lacks %2: verify compares every field write "
                                               "sends (--partial compares only those the file "
                                               "holds)")
                                    .arg(m_options.file, *missing));
        }
        if (write) {
            if (const std::optional<SetAllRefusal> refusal = stageSetAll(m_file->texts, m_staged)) {
                return fail(ExitStatus::Usage,
                            QStringLiteral("%1: %2").arg(m_options.file, refusalText(*refusal)));
            }
        }
        if (!m_file->firmware.isEmpty()) {
            for (Unit& unit : m_units) {
                unit.record.insert(QStringLiteral("fileFirmware"), m_file->firmware);
            }
        }
        if (!m_options.tag.isEmpty()) {
            print(QStringLiteral("Tag: %1\n").arg(m_options.tag).toUtf8());
        }
    }
    if (m_options.command == Command::Read && !m_options.output.isEmpty()) {
        for (const Unit& unit : m_units) {
            const QFileInfo folder(
                QFileInfo(withAddress(m_options.output, unit.address)).absolutePath());
            if (!folder.isDir() || !folder.isWritable()) {
                return fail(ExitStatus::Usage,
                            QStringLiteral("cannot write into %1").arg(folder.filePath()));
            }
        }
    }
    return ExitStatus::Success;
}

ExitStatus CliRun::run() {
    switch (m_options.command) {
    case Command::Read:
        return read();
    case Command::Write:
        return writeOrVerify(true);
    case Command::Verify:
        return writeOrVerify(false);
    case Command::Find:
        return find();
    case Command::Firmware:
        return firmware();
    case Command::Live: // its units take turns circle by circle: live()
        break;
    }
    return ExitStatus::Usage;
}

ExitStatus CliRun::read() {
    ParameterModel texts;
    texts.showRegisters(m_link->readAll());
    FileHeader header;
    header.program = QStringLiteral("climate-cli %1").arg(QStringLiteral(CLIMATE_VERSION));
    header.saved = QDateTime::currentDateTime().toString(Qt::ISODate);
    header.deviceAddress = m_options.address;
    header.firmwareVersion = m_link->firmwareVersion();
    m_unit->record.insert(QStringLiteral("firmware"), header.firmwareVersion);
    if (m_options.output.isEmpty()) {
        const QByteArray bytes = writeParameterFile(texts, header);
        m_unit->record.insert(QStringLiteral("parameters"),
                              QJsonDocument::fromJson(bytes).object());
        print(bytes);
        return ExitStatus::Success;
    }
    const QString output = withAddress(m_options.output, m_options.address);
    m_unit->record.insert(QStringLiteral("output"), output);
    const FileOutcome saved = saveParameterFile(output, texts, header);
    if (!saved.done) {
        return fail(ExitStatus::Usage, saved.message);
    }
    print(QStringLiteral("Saved %1 (firmware %2).\n").arg(output, header.firmwareVersion).toUtf8());
    return ExitStatus::Success;
}

ExitStatus CliRun::writeOrVerify(bool write) {
    const bool checkFirmware = !m_file->firmware.isEmpty() && !m_options.ignoreFirmware;

    // The controller's firmware goes into the record. When it is compared it is read before
    // anything else, so that a unit with other firmware gets nothing written; otherwise write
    // reads it once the groups are written, and their refusal is what a failure names.
    bool firmwareDiffers = false;
    const auto readFirmware = [&] {
        const QString firmware = m_link->firmwareVersion();
        m_unit->record.insert(QStringLiteral("firmware"), firmware);
        if (checkFirmware) {
            firmwareDiffers = firmware.trimmed() != m_file->firmware;
            m_unit->record.insert(QStringLiteral("firmwareMatches"), !firmwareDiffers);
            if (firmwareDiffers) {
                print(QStringLiteral("DIFF firmware: file %1, controller %2\n")
                          .arg(m_file->firmware, firmware)
                          .toUtf8());
            }
        }
    };
    if (checkFirmware || !write) {
        readFirmware();
    }
    if (write) {
        if (firmwareDiffers) {
            m_unit->record.insert(QStringLiteral("written"), QJsonArray());
            print(QStringLiteral("FAIL: %1 is for firmware %2; nothing was written.\n")
                      .arg(m_options.file, m_file->firmware)
                      .toUtf8());
            return ExitStatus::Differences;
        }
        const ControllerLink::SetAllResult result = m_link->setAll(m_staged);
        m_unit->record.insert(QStringLiteral("written"), toJson(result.written));
        print(QStringLiteral("Written: %1 (%2 of %3).\n")
                  .arg(result.written.isEmpty() ? QStringLiteral("none")
                                                : result.written.join(QStringLiteral(", ")))
                  .arg(result.written.size())
                  .arg(setAllGroups().size())
                  .toUtf8());
        if (!result.failure.isEmpty()) {
            return fail(ExitStatus::LinkFailure, result.failure);
        }
        if (!checkFirmware) {
            readFirmware();
        }
    }
    const ParameterComparison comparison = compareWithController(*m_file, m_link->readAll());
    QJsonArray differences;
    QByteArray text;
    for (const FieldDifference& difference : comparison.differences) {
        differences.append(QJsonObject{{QStringLiteral("group"), difference.group},
                                       {QStringLiteral("field"), difference.field},
                                       {QStringLiteral("register"), difference.reg},
                                       {QStringLiteral("file"), difference.fileText},
                                       {QStringLiteral("controller"), difference.controllerText}});
        text +=
            QStringLiteral("DIFF %1 / %2 (register %3): file %4, controller %5\n")
                .arg(difference.group, difference.field)
                .arg(difference.reg)
                .arg(difference.fileText.isEmpty() ? QStringLiteral("(none)") : difference.fileText,
                     difference.controllerText)
                .toUtf8();
    }
    m_unit->record.insert(QStringLiteral("compared"), comparison.compared);
    m_unit->record.insert(QStringLiteral("differences"), differences);
    m_unit->record.insert(QStringLiteral("notCompared"), toJson(groupsNotWritten()));
    print(text);
    const qsizetype differing = static_cast<qsizetype>(comparison.differences.size());
    if (differing > 0 || firmwareDiffers) {
        const QString fields =
            QStringLiteral("%1 of %2 fields").arg(differing).arg(comparison.compared);
        print((differing == 0 ? QStringLiteral("FAIL: the firmware differs from %1 (%2 differ).\n")
                                    .arg(m_options.file, fields)
               : firmwareDiffers
                   ? QStringLiteral("FAIL: the firmware and %1 differ from %2.\n")
                         .arg(fields, m_options.file)
                   : QStringLiteral("FAIL: %1 differ from %2.\n").arg(fields, m_options.file))
                  .toUtf8());
        return ExitStatus::Differences;
    }
    const QString notCompared = groupsNotWritten().join(QStringLiteral(" and "));
    print((m_options.partial
               ? QStringLiteral("PASS: %1 fields match %2 (only the fields it holds; %3 not "
                                "compared).\n")
               : QStringLiteral("PASS: %1 fields match %2 (%3 not compared).\n"))
              .arg(comparison.compared)
              .arg(m_options.file, notCompared)
              .toUtf8());
    return ExitStatus::Success;
}

void CliRun::live() {
    const bool csv = m_options.format == Options::Format::Csv;
    // With several units each line starts with the unit's address.
    const QByteArray addressColumn = several() ? "address," : "";
    if (csv) {
        printRaw(addressColumn + csvHeader() + '\n');
    }
    // Without a count, polling goes on until Ctrl+C or SIGTERM, and the run then ends as usual.
    const int circles = m_options.count > 0 ? m_options.count : std::numeric_limits<int>::max();
    if (m_options.count == 0) {
        watchInterruptions();
    }
    // The record keeps the samples when it is the output; otherwise the lines are.
    std::vector<QByteArrayList> samples(m_units.size());
    std::vector<int> done(m_units.size(), 0);
    std::vector<bool> polling(m_units.size(), true);
    for (int circle = 0;
         circle < circles && !interrupted() && std::ranges::find(polling, true) != polling.end();
         ++circle) {
        for (std::size_t index = 0; index < m_units.size() && !interrupted(); ++index) {
            if (!polling[index]) {
                continue;
            }
            Unit& unit = m_units[index];
            unit.status = onUnit(unit, [&] {
                m_link->poll(
                    1,
                    [&](const realtime::LiveData& values) {
                        ++done[index];
                        const QString time = nowText();
                        if (m_options.json) {
                            samples[index].append(jsonSample(time, values));
                        } else if (csv) {
                            printRaw(several() ? QByteArray::number(unit.address) + ',' +
                                                     csvLine(time, values) + '\n'
                                               : csvLine(time, values) + '\n');
                        } else {
                            const QByteArray sample = jsonSample(time, values);
                            printRaw(several()
                                         ? "{\"address\":" + QByteArray::number(unit.address) +
                                               ',' + sample.mid(1) + '\n'
                                         : sample + '\n');
                        }
                    },
                    [] { return interrupted(); });
                return ExitStatus::Success;
            });
            polling[index] = unit.status == ExitStatus::Success;
        }
    }
    for (std::size_t index = 0; index < m_units.size(); ++index) {
        m_units[index].record.insert(QStringLiteral("circles"), done[index]);
        if (m_options.json) {
            m_units[index].samples = samples[index];
        }
    }
}

ExitStatus CliRun::find() {
    // A full search takes most of a minute: on a terminal the address being searched is shown.
    std::vector<monitor::ControllerSearch::Found> units;
    {
        ProgressLine progress(m_err);
        units = m_link->find(m_options.first, m_options.last, [&](int searched, int total) {
            progress.show(searched < total ? QStringLiteral("Searching address %1 (%2 of %3)...")
                                                 .arg(m_options.first + searched)
                                                 .arg(searched + 1)
                                                 .arg(total)
                                           : QStringLiteral("Reading the firmware versions..."));
        });
        progress.show(QStringLiteral("Searched %1 addresses: %2 answered.")
                          .arg(m_options.last - m_options.first + 1)
                          .arg(units.size()));
    }
    QJsonArray found;
    QByteArray text;
    for (const monitor::ControllerSearch::Found& unit : units) {
        QJsonObject entry{{QStringLiteral("address"), unit.address},
                          {QStringLiteral("firmware"), unit.firmware}};
        QString line = QStringLiteral("address %1").arg(unit.address);
        if (unit.exception) {
            entry.insert(QStringLiteral("exception"), unit.exceptionCode);
            line += QStringLiteral(": answered with exception %1").arg(unit.exceptionCode);
        }
        if (!unit.firmware.isEmpty()) {
            line += QStringLiteral(": firmware %1").arg(unit.firmware);
        } else if (!unit.firmwareNote.isEmpty()) {
            entry.insert(QStringLiteral("firmwareNote"), unit.firmwareNote);
            line += QStringLiteral(": no firmware version (%1)").arg(unit.firmwareNote);
        }
        found.append(entry);
        text += line.toUtf8() + '\n';
    }
    m_unit->record.insert(QStringLiteral("found"), found);
    if (found.isEmpty()) {
        throw LinkError(QStringLiteral("no controller answered at addresses %1 to %2")
                            .arg(m_options.first)
                            .arg(m_options.last)
                            .toStdString());
    }
    print(text);
    return ExitStatus::Success;
}

ExitStatus CliRun::firmware() {
    const QString version = m_link->firmwareVersion();
    m_unit->record.insert(QStringLiteral("firmware"), version);
    print(version.toUtf8() + '\n');
    return ExitStatus::Success;
}

} // namespace climate::cli
