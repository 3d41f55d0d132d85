/*
 * Checks how run lines and aim-feature text are read and written. A run line is comma-separated:
 * score, accuracy, hits, misses, Unix time, drill, rating, skill, then the aim features as
 * semicolon-separated fields; lines of five parts or more are read, shorter ones rejected.
 * describe() flattens a record into one string, so a whole record, features included, compares in
 * a single expectation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "store/aim_features.h"
#include "store/run_record.h"

using namespace kavix;

namespace {

// A record as one comparable text; features NaN-aware.
std::string describe(const RunRecord& r) {
  // std::to_string writes floats with six decimals, hence "0.800000" and "-1.000000" in the
  // expectations.
  std::string s = r.drill + "|" + r.skill + "|";
  for (const std::string& n : {std::to_string(r.score), std::to_string(r.when_unix), std::to_string(r.accuracy),
                               std::to_string(r.hits), std::to_string(r.misses), std::to_string(r.rating)})
    s += n + "|";
  // Features go through their text form, where NaN is an empty field, so unset features compare
  // equal where == on NaN would fail.
  return s + format_aim_features(r.features);
}

}  // namespace

TEST(StoreRunLine, ReadsOldAndNewLines) {
  struct Case { const char* line; const char* want; };
  const std::string none = ";;;;;;;;;;";
  const Case cases[] = {
      // Five parts, as old files wrote them.
      {"120,0.8,12,3,1700000000", "Voduderu||120|1700000000|0.800000|12|3|-1.000000|;;;;;;;;;;"},
      {" 120 , 0.8 ,12,3,1700000000,  ,", "Voduderu||120|1700000000|0.800000|12|3|-1.000000|;;;;;;;;;;"},
      {"1,0.5,1,1,1,Swap track,2.5,Tracking", "Trio Switch|Tracking|1|1|0.500000|1|1|2.500000|;;;;;;;;;;"},
      {"1,0.5,1,1,1,swap track,2.5,,", "swap track||1|1|0.500000|1|1|2.500000|;;;;;;;;;;"},
      {"-5,0.5,-5,+4,1,Hub Flick,inf", "Hub Flick||-5|1|0.500000|0|4|-1.000000|;;;;;;;;;;"},
      {"1.5,nan,1.0,4294967296,-1,Hub Flick,NaN", "Hub Flick||0|0|0.000000|0|0|-1.000000|;;;;;;;;;;"},
      {"9223372036854775808,0.5,1,1,18446744073709551615,X,1",
       "X||0|18446744073709551615|0.500000|1|1|1.000000|;;;;;;;;;;"},
      {"1,1,1,1,1,Grid Pop,0.5,Clicking,212.5;-41;;x;inf;nan; 3 ,extra",
       "Voduderu|Clicking|1|1|1.000000|1|1|0.500000|212.5000;-41.0000;;;;;3.0000;;;;"},
  };
  // In these cases out-of-range or non-integer counts read as 0 (score 1.5, misses 4294967296,
  // time -1), a NaN or infinite rating reads as -1, and parts after the features are ignored.
  for (const auto& c : cases) {
    const auto r = parse_run_line(c.line);
    ASSERT_TRUE(r) << c.line;
    EXPECT_EQ(describe(*r), c.want) << c.line;
  }
  // Four parts are one too few and the line is rejected.
  EXPECT_FALSE(parse_run_line("1,2,3,4"));
  EXPECT_FALSE(parse_run_line(""));
}

TEST(StoreRunLine, WritesTheNinePartForm) {
  RunRecord r;
  r.drill = "Voduderu";
  r.skill = "Clicking";
  r.score = 120;
  r.hits = 12;
  r.misses = 3;
  r.accuracy = 0.8f;
  r.rating = 2.5f;
  r.when_unix = 1700000000;
  // Accuracy takes four decimals and rating three; eleven empty feature fields follow the skill.
  EXPECT_EQ(format_run_line(r), "120,0.8000,12,3,1700000000,Voduderu,2.500,Clicking,;;;;;;;;;;");

  r.drill = "A, B";
  r.skill = "Odd,skill";
  r.rating = std::nanf("");
  r.features.restart_ms = 212.5f;
  r.features.flick_shape_spread = -41.0f;
  r.features.settle_ms = 0.00004f;
  const std::string line = format_run_line(r);
  // Commas in names become spaces, a NaN rating is written as -1.000, and settle_ms 0.00004 rounds
  // to 0.0000.
  EXPECT_EQ(line, "120,0.8000,12,3,1700000000,A  B,-1.000,Odd skill,212.5000;;;;;0.0000;;;;;-41.0000");
  // Reading back gives every field, commas turned to spaces and the fixed decimals kept.
  const auto back = parse_run_line(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->drill, "A  B");
  EXPECT_EQ(back->skill, "Odd skill");
  // Writing the read-back record reproduces the line exactly.
  EXPECT_EQ(format_run_line(*back), line);
}

TEST(StoreRunLine, AimFeatureText) {
  AimFeatures f;
  EXPECT_EQ(format_aim_features(f), ";;;;;;;;;;");
  f.restart_ms = 212.5f;
  // An infinite feature is written as an empty field, like an unset one.
  f.hand_shake_arcmin = INFINITY;
  f.track_lead_ms = -41.0f;
  f.overshoot_share = 0.33335f;  // just above the half: 0.333350002...
  EXPECT_EQ(format_aim_features(f), "212.5000;;;;0.3334;;;;-41.0000;;");
  // Spaces are trimmed, nan and inf become empty fields, 1e2 reads as 100, and the twelfth field
  // "99" is dropped since the text holds eleven.
  const AimFeatures back = parse_aim_features(" 212.5 ;;;; 0.3333 ;;;nan;-41;inf;1e2;99");
  EXPECT_EQ(format_aim_features(back), "212.5000;;;;0.3333;;;;-41.0000;;100.0000");
  EXPECT_EQ(format_aim_features(parse_aim_features("")), ";;;;;;;;;;");
  // Fields missing from a short text stay NaN.
  EXPECT_TRUE(std::isnan(parse_aim_features("1;2").straightness));
}
