#pragma once

#include "CliOptions.h"

#include "config/ControllerParameters.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QJsonObject>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace climate::cli {

class ControllerLink;
struct ParameterSet;

// One run of climate-cli: the checks that need no bus, the command on the bus for each unit in
// turn, the text or JSON on `out`, diagnostics on `err`, and one record per unit. Nothing goes on
// the bus unless the command line, the file and the record folder are all usable. The port is
// opened once; the units share it, each with its own record, bytes and status.
class CliRun {
public:
    CliRun(Options options, std::FILE* out, std::FILE* err);
    ~CliRun();
    CliRun(const CliRun&) = delete;
    CliRun& operator=(const CliRun&) = delete;

    // The most severe of the units' statuses.
    ExitStatus execute();

    // The record of the last unit.
    [[nodiscard]] const QJsonObject& record() const;
    // The link of the last run, for the bytes it moved; null before execute().
    [[nodiscard]] const ControllerLink* link() const { return m_link.get(); }

private:
    // One unit's share of the run.
    struct Unit {
        std::uint8_t address = 1;
        QDateTime started;
        QJsonObject record;
        std::optional<QByteArrayList> samples; // live's samples in the record, as JSON texts
        std::uint64_t bytesSent = 0;
        std::uint64_t bytesReceived = 0;
        QStringList messages;
        ExitStatus status = ExitStatus::Success; // live: how its polling ended
    };

    // The checks and the file, once for all units; Usage, or Success when the bus may be used.
    ExitStatus prepare();
    // The command for the current unit.
    ExitStatus run();
    ExitStatus read();
    ExitStatus writeOrVerify(bool write);
    // live polls every unit in turn, one circle each, round after round; a unit whose polling
    // fails drops out with its status, the others go on.
    void live();
    ExitStatus find();
    ExitStatus firmware();
    // Makes `unit` the current one, the link talking to its address; then `step`, counting the
    // bytes and boxes it causes as the unit's. A LinkError comes back as its status.
    ExitStatus onUnit(Unit& unit, const std::function<ExitStatus()>& step);
    ExitStatus fail(ExitStatus status, const QString& reason);
    void openLink();
    // Text for people; with several units each line names the current one.
    void print(const QByteArray& text);
    // Output lines that name the unit themselves (live's).
    void printRaw(const QByteArray& text);
    // "unit N: " while a unit of several is current; empty otherwise.
    [[nodiscard]] QByteArray unitPrefix() const;
    [[nodiscard]] bool several() const { return m_units.size() > 1; }
    // The status and its word into the record.
    void settle(ExitStatus status);
    // Closes the current unit's record, writes its file and prints it; the status it ends with.
    ExitStatus finish(ExitStatus status);

    Options m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    std::vector<Unit> m_units;
    Unit* m_unit = nullptr; // the current one
    std::unique_ptr<ParameterSet> m_file;
    config::ControllerParameters m_staged; // write: the file as the Set would send it
    std::unique_ptr<ControllerLink> m_link;
};

} // namespace climate::cli
