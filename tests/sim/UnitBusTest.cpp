#include "UnitBus.h"
#include "FrameHex.h"
#include "UnitRegisters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace sim {
namespace {

using test::frame;
using test::toHex;

// The bytes that go back on the line for a request, whole; empty when no unit answers.
std::string ask(UnitBus& bus, std::string_view request) {
    std::vector<std::uint8_t> bytes;
    for (const ReplyChunk& chunk : bus.serve(frame(request))) {
        bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    return toHex(bytes);
}

std::string reply(std::string_view withoutCrc) {
    return toHex(frame(withoutCrc));
}

std::vector<int> addresses(const UnitBus& bus) {
    std::vector<int> result;
    for (const auto& unit : bus.units()) {
        result.push_back(unit->model.address());
    }
    return result;
}

struct Line {
    const char* name;
    std::vector<int> addresses;
    // The reply of each unit, in the order listed, to reading Temperature1 and Temperature2
    // (inputs 4 and 5) at its own address: a degree warmer per place in the list.
    std::vector<const char*> readings;
};

class UnitBusLines : public testing::TestWithParam<Line> {};

TEST_P(UnitBusLines, EachUnitAnswersAtItsOwnAddressWithItsOwnReadings) {
    UnitBus bus(GetParam().addresses);
    ASSERT_EQ(addresses(bus), GetParam().addresses);
    for (std::size_t i = 0; i < GetParam().addresses.size(); ++i) {
        char request[32];
        std::snprintf(request, sizeof request, "%02X 04 00 04 00 02", GetParam().addresses[i]);
        EXPECT_EQ(ask(bus, request), reply(GetParam().readings[i])) << request;
    }
    // Nobody answers an address that is not served, nor a broadcast, and nothing is written.
    EXPECT_EQ(ask(bus, "04 03 00 00 00 01"), "");
    EXPECT_EQ(ask(bus, "00 06 00 1F 00 07"), "");
    for (const auto& unit : bus.units()) {
        EXPECT_EQ(unit->model.value(RegisterTable::HoldingRegister, 31), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitBusLines,
    testing::Values(
        Line{"Lone", {1}, {"01 04 04 01 0E 01 40"}},
        Line{"Three",
             {1, 2, 3},
             {"01 04 04 01 0E 01 40", "02 04 04 01 18 01 4A", "03 04 04 01 22 01 54"}},
        // The first listed is the lone unit of old, whatever its address.
        Line{"FirstListedIsTheLoneUnit", {7, 3}, {"07 04 04 01 0E 01 40", "03 04 04 01 18 01 4A"}},
        Line{"HighAddresses", {254, 255}, {"FE 04 04 01 0E 01 40", "FF 04 04 01 18 01 4A"}}),
    [](const testing::TestParamInfo<Line>& testCase) { return testCase.param.name; });

// The first unit of a line lives exactly as a lone unit does, second by second.
TEST(UnitBus, FirstUnitMovesAsALoneUnit) {
    UnitBus bus({1, 2});
    UnitModel lone;
    UnitModel& first = bus.units()[0]->model;
    UnitModel& second = bus.units()[1]->model;
    bool differed = false;
    for (int tick = 1; tick <= 1800; ++tick) {
        lone.advance();
        first.advance();
        second.advance();
        for (const RegisterTable table :
             {RegisterTable::Coil, RegisterTable::DiscreteInput, RegisterTable::InputRegister,
              RegisterTable::HoldingRegister}) {
            for (int address = 0; address < tableSize(table); ++address) {
                ASSERT_EQ(first.value(table, address), lone.value(table, address))
                    << "second " << tick << " table " << static_cast<int>(table) << " at "
                    << address;
            }
        }
        differed = differed || second.value(RegisterTable::InputRegister, reg::Temperature1) !=
                                   first.value(RegisterTable::InputRegister, reg::Temperature1);
    }
    EXPECT_TRUE(differed);
}

class UnitBusTest : public testing::Test {
protected:
    UnitBus::Unit& unit(int address) {
        UnitBus::Unit* found = bus.find(address);
        if (!found) {
            throw std::out_of_range("no unit at " + std::to_string(address));
        }
        return *found;
    }
    [[nodiscard]] std::uint16_t holding(int address, int reg) {
        return unit(address).model.value(RegisterTable::HoldingRegister, reg);
    }

    UnitBus bus{{1, 2, 3}};
};

TEST_F(UnitBusTest, WritesLandInTheAddressedUnitOnly) {
    EXPECT_EQ(ask(bus, "02 10 00 1F 00 02 04 00 07 00 08"), reply("02 10 00 1F 00 02"));
    EXPECT_EQ(ask(bus, "03 05 00 0C FF 00"), reply("03 05 00 0C FF 00"));
    EXPECT_EQ(ask(bus, "01 06 00 1E 00 FA"), reply("01 06 00 1E 00 FA"));

    EXPECT_EQ(holding(2, 31), 7);
    EXPECT_EQ(holding(2, 32), 8);
    EXPECT_EQ(holding(1, 31), 0);
    EXPECT_EQ(holding(3, 32), 0);
    EXPECT_EQ(unit(3).model.value(RegisterTable::InputRegister, reg::ForceOutputStatus), 1);
    EXPECT_EQ(unit(2).model.value(RegisterTable::InputRegister, reg::ForceOutputStatus), 0);
    EXPECT_EQ(unit(1).model.value(RegisterTable::InputRegister, reg::Temperature1), 250);
    EXPECT_EQ(unit(2).model.value(RegisterTable::InputRegister, reg::Temperature1), 280);
}

TEST_F(UnitBusTest, OneUnitsFaultsLeaveTheOthersAnswering) {
    unit(2).faults.setSilent(true);
    unit(3).faults.armException(6);
    EXPECT_EQ(ask(bus, "02 06 00 1F 00 07"), "");
    EXPECT_EQ(ask(bus, "01 06 00 1F 00 07"), reply("01 06 00 1F 00 07"));
    EXPECT_EQ(ask(bus, "03 06 00 1F 00 07"), reply("03 86 06"));
    EXPECT_EQ(ask(bus, "03 06 00 1F 00 07"), reply("03 06 00 1F 00 07"));
    EXPECT_EQ(holding(2, 31), 0);
    EXPECT_EQ(unit(2).server.stats().silenced, 1);
    EXPECT_EQ(unit(1).server.stats().silenced, 0);
    EXPECT_EQ(unit(3).server.stats().exceptions, 1);
}

TEST_F(UnitBusTest, EachUnitCountsWhatItHears) {
    ask(bus, "01 03 00 00 00 01");
    ask(bus, "01 04 00 00 00 01");
    ask(bus, "02 06 00 1F 00 01");
    ask(bus, "09 03 00 00 00 01");
    bus.countSkipped(5);
    EXPECT_EQ(unit(1).server.stats().format(),
              "requests=2 fc1=0 fc2=0 fc3=1 fc4=1 fc5=0 fc6=0 fc16=0 other=0 ignored=2 "
              "silenced=0 exceptions=0 replies=2 skipped=5");
    EXPECT_EQ(unit(2).server.stats().format(),
              "requests=1 fc1=0 fc2=0 fc3=0 fc4=0 fc5=0 fc6=1 fc16=0 other=0 ignored=3 "
              "silenced=0 exceptions=0 replies=1 skipped=5");
    EXPECT_EQ(unit(3).server.stats().requests, 0);
    EXPECT_EQ(unit(3).server.stats().ignored, 4);
}

struct Move {
    const char* name;
    const char* request;        // without CRC
    const char* reply;          // without CRC
    std::vector<int> addresses; // of the units afterwards, in the order listed
};

class UnitBusMoves : public UnitBusTest, public testing::WithParamInterface<Move> {};

TEST_P(UnitBusMoves, NeverPutTwoUnitsAtOneAddress) {
    EXPECT_EQ(ask(bus, GetParam().request), reply(GetParam().reply));
    EXPECT_EQ(addresses(bus), GetParam().addresses);
    // Whoever is where afterwards answers there with its own readings, once.
    for (const auto& unit : bus.units()) {
        char request[32];
        std::snprintf(request, sizeof request, "%02X 03 00 1B 00 01", unit->model.address());
        const std::string answer = ask(bus, request);
        EXPECT_EQ(answer.size(), toHex(frame("01 03 02 00 01")).size()) << request;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitBusMoves,
    testing::Values(Move{"OntoAnotherUnit", "02 06 00 1B 00 03", "02 86 03", {1, 2, 3}},
                    Move{"OntoAnotherUnitInAGroupWrite",
                         "02 10 00 1A 00 02 04 00 01 00 01",
                         "02 90 03",
                         {1, 2, 3}},
                    Move{"OntoItself", "02 06 00 1B 00 02", "02 06 00 1B 00 02", {1, 2, 3}},
                    Move{"ToAFreeAddress", "02 06 00 1B 00 09", "02 06 00 1B 00 09", {1, 9, 3}}),
    [](const testing::TestParamInfo<Move>& testCase) { return testCase.param.name; });

// A whole-table write (holding 0-46 written back as read, as a "Set All" does) carries the unit's
// own address, which is no move; the same table with a neighbour's address is refused whole.
TEST_F(UnitBusTest, WholeTableWriteKeepsOrRefusesTheAddressItCarries) {
    const auto request = [this](int to, std::uint16_t ownAddress, std::uint16_t register31) {
        std::vector<std::uint8_t> bytes{
            static_cast<std::uint8_t>(to), 0x10, 0x00, 0x00, 0x00, HoldingRegisterCount,
            2 * HoldingRegisterCount};
        for (int address = 0; address < HoldingRegisterCount; ++address) {
            std::uint16_t value = holding(to, address);
            if (address == reg::Address) {
                value = ownAddress;
            } else if (address == 31) {
                value = register31;
            }
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        }
        appendCrc(bytes);
        return bytes;
    };
    const auto sent = [this](const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> line;
        for (const ReplyChunk& chunk : bus.serve(bytes)) {
            line.insert(line.end(), chunk.bytes.begin(), chunk.bytes.end());
        }
        return toHex(line);
    };
    EXPECT_EQ(sent(request(3, 3, 77)), reply("03 10 00 00 00 2F"));
    EXPECT_EQ(holding(3, 31), 77);
    EXPECT_EQ(sent(request(3, 2, 88)), reply("03 90 03"));
    EXPECT_EQ(holding(3, 31), 77);
    EXPECT_EQ(addresses(bus), (std::vector<int>{1, 2, 3}));
}

TEST_F(UnitBusTest, AnAddressLeftIsFreeForAnotherUnit) {
    EXPECT_EQ(ask(bus, "01 06 00 1B 00 02"), reply("01 86 03"));
    EXPECT_EQ(ask(bus, "02 06 00 1B 00 09"), reply("02 06 00 1B 00 09"));
    EXPECT_EQ(ask(bus, "01 06 00 1B 00 02"), reply("01 06 00 1B 00 02"));
    EXPECT_EQ(addresses(bus), (std::vector<int>{2, 9, 3}));
    // The unit that moved keeps its own readings.
    EXPECT_EQ(ask(bus, "09 04 00 04 00 01"), reply("09 04 02 01 18"));
    EXPECT_EQ(ask(bus, "02 04 00 04 00 01"), reply("02 04 02 01 0E"));
}

TEST(UnitBus, RefusesAListThatIsNoLine) {
    for (const std::vector<int>& addresses :
         {std::vector<int>{}, {0}, {256}, {1, 2, 1}, {3, 3}, {1, -1}}) {
        EXPECT_THROW(UnitBus{addresses}, std::invalid_argument) << addresses.size();
    }
}

} // namespace
} // namespace sim
