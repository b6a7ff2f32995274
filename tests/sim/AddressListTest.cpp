#include "AddressList.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

struct GoodList {
    const char* text;
    std::vector<int> addresses; // in the order the units are made
};

class AddressListGood : public testing::TestWithParam<GoodList> {};

TEST_P(AddressListGood, GivesTheAddressesInTheOrderListed) {
    std::string error;
    const auto addresses = parseAddressList(GetParam().text, error);
    ASSERT_TRUE(addresses) << GetParam().text << ": " << error;
    EXPECT_EQ(*addresses, GetParam().addresses);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressListGood,
    testing::Values(GoodList{"1", {1}}, GoodList{"255", {255}}, GoodList{"1,2,3", {1, 2, 3}},
                    GoodList{"1-4", {1, 2, 3, 4}}, GoodList{"1-4,7", {1, 2, 3, 4, 7}},
                    GoodList{"9,2-3", {9, 2, 3}}, GoodList{"5-5", {5}},
                    GoodList{"254-255,1", {254, 255, 1}}, GoodList{"007", {7}}));

TEST(AddressList, TheWholeRangeIsOneList) {
    std::string error;
    const auto addresses = parseAddressList("1-255", error);
    ASSERT_TRUE(addresses) << error;
    ASSERT_EQ(addresses->size(), 255U);
    EXPECT_EQ(addresses->front(), 1);
    EXPECT_EQ(addresses->back(), 255);
}

struct BadList {
    const char* text;
    const char* reason; // part of the error
};

class AddressListBad : public testing::TestWithParam<BadList> {};

TEST_P(AddressListBad, IsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(parseAddressList(GetParam().text, error)) << GetParam().text;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << GetParam().text << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressListBad,
    testing::Values(BadList{"", "'' is not an address"}, BadList{"0", "'0' is not an address"},
                    BadList{"256", "'256' is not"}, BadList{"-1", "'-1' is not"},
                    BadList{"1,", "'' is not"}, BadList{",1", "'' is not"},
                    BadList{"1,,2", "'' is not"}, BadList{"1-", "'1-' is not"},
                    BadList{"0-3", "'0-3' is not"}, BadList{"250-256", "'250-256' is not"},
                    BadList{"1-2-3", "'1-2-3' is not"}, BadList{"1 2", "'1 2' is not"},
                    BadList{"x", "'x' is not"}, BadList{"0x10", "'0x10' is not"},
                    BadList{"+3", "'+3' is not"}, BadList{"4-1", "'4-1' runs backwards"},
                    BadList{"1,1", "address 1 is listed twice"},
                    BadList{"1-4,3", "address 3 is listed twice"},
                    BadList{"2-5,1-2", "address 2 is listed twice"}));

} // namespace
} // namespace sim
