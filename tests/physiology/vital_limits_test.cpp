#include "physiology/vital_limits.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

struct HoldCase {
    const char* value;  // JSON of the value a change would store
    const char* range;  // JSON of the limits entry for "pulse", or null for none
    const char* stored; // JSON of what is stored
};

void PrintTo(const HoldCase& c, std::ostream* out) {
    *out << c.value << " in " << c.range;
}

class HeldWithinTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldWithinTest, StopsNumbersAtTheBoundTheyCrossed) {
    const HoldCase& c = GetParam();
    VitalLimits limits;
    const Json range = Json::parse(c.range);
    if (!range.is_null()) {
        limits["pulse"] = {range[0].get<double>(), range[1].get<double>()};
    }
    const Json stored = held_within(limits, "pulse", Json::parse(c.value));
    const Json expected = Json::parse(c.stored);
    EXPECT_EQ(stored, expected) << c.value << " in " << c.range;
    EXPECT_EQ(stored.is_number_float(), expected.is_number_float()) << c.value << " in " << c.range;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeldWithinTest,
    ::testing::Values(HoldCase{"30", "[40, 140]", "40"}, HoldCase{"150", "[40, 140]", "140"},
                      HoldCase{"40", "[40, 140]", "40"}, HoldCase{"140", "[40, 140]", "140"},
                      HoldCase{"90", "[40, 140]", "90"}, HoldCase{"90.5", "[40, 140]", "90.5"},
                      // A real stops at the bound as a real, an integer as an integer.
                      HoldCase{"39.5", "[40, 140]", "40.0"},
                      HoldCase{"150.0", "[40, 140]", "140.0"},
                      // An integer stops at the whole number inside a fractional bound.
                      HoldCase{"80", "[88.5, 100]", "89"}, HoldCase{"101", "[88, 99.5]", "99"},
                      // A range without a whole number in it: the bound itself.
                      HoldCase{"80", "[88.2, 88.7]", "88.2"},
                      HoldCase{"18446744073709551615", "[0, 300]", "300"},
                      HoldCase{"-9223372036854775808", "[-1e300, 1e300]", "-9223372036854775808"},
                      HoldCase{"5", "[1e300, 1e301]", "1e300"},
                      // Texts and empty vitals are left alone; so is a vital without a range.
                      HoldCase{"\"HI\"", "[20, 600]", "\"HI\""},
                      HoldCase{"null", "[20, 600]", "null"}, HoldCase{"500", "null", "500"}));

TEST(ReadVitalLimitsTest, KeepsWellFormedEntriesAndNamesTheOthers) {
    std::vector<std::string> faults;
    auto record = [&faults](const std::string& fault) { faults.push_back(fault); };
    const VitalLimits limits = read_vital_limits(Json::parse(R"({"limits": {
        "pulse": [30, 140], "spo2": [60.5, 100], "bgl": [40, 40],
        "systolic": [140, 30], "etco2": [10], "diastolic": [10, 20, 30], "resp_rate": ["4", 40],
        "temperature": 95, "ecg": null}})"),
                                                 record);
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_EQ(limits.at("pulse").lowest, 30);
    EXPECT_EQ(limits.at("pulse").highest, 140);
    EXPECT_EQ(limits.at("spo2").lowest, 60.5);
    EXPECT_EQ(limits.at("bgl").highest, 40);
    const std::vector<std::string> expected = {
        "limits.diastolic is not a list of two numbers, lowest first",
        "limits.ecg is not a list of two numbers, lowest first",
        "limits.etco2 is not a list of two numbers, lowest first",
        "limits.resp_rate is not a list of two numbers, lowest first",
        "limits.systolic is not a list of two numbers, lowest first",
        "limits.temperature is not a list of two numbers, lowest first"};
    EXPECT_EQ(faults, expected);

    faults.clear();
    EXPECT_TRUE(read_vital_limits(Json::parse(R"({"limits": [[30, 140]]})"), record).empty());
    EXPECT_EQ(faults, std::vector<std::string>{"limits is not an object"});
    faults.clear();
    EXPECT_TRUE(read_vital_limits(Json::parse(R"({"limits": null})"), record).empty());
    EXPECT_TRUE(read_vital_limits(Json::parse(R"({"dispatch": "x"})"), record).empty());
    EXPECT_TRUE(faults.empty());
}

} // namespace
} // namespace tarn
