/*
 * Tests the text code for a Signature: encode_signature writes 256 characters from the URL-safe
 * base64 alphabet, and decode_signature returns an empty optional for any text that is not exactly
 * one whole code. Random signatures check that one decode snaps every value to a fixed grid, so a
 * second round trip changes nothing, while counts are capped and out-of-scale values are clamped.
 * Further tests cover every grid step, exact scale edges, pasted forms with a tag and white space,
 * and single-character corruptions. The last two check the alphabet's symbol values and pin one
 * code so the format cannot change unnoticed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "signature/signature_code.h"
#include "store/feature_range.h"

using namespace kavix;

namespace {

// NaN marks a missing quantile or median; ordinary float comparison would make two missing values
// unequal, hence the bitwise comparison below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal word for word (so NaN equals NaN).
bool same(const Signature& a, const Signature& b) {
  // bit_cast only compiles when Signature is exactly 139 four-byte words, so a change to its
  // layout stops this line from building; equal words mean equal bits in every field.
  return std::bit_cast<std::array<std::uint32_t, 139>>(a) == std::bit_cast<std::array<std::uint32_t, 139>>(b);
}

// A signature whose counts and values agree: a feature with values has a count, one without has
// NaN quantiles. Values may lie outside the scale.
Signature random_signature(std::mt19937& rng) {
  // Values reach 20% below the scale's low end and 20% above its high end, so some must be clamped
  // when encoded.
  std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
  std::uniform_int_distribution<std::uint32_t> count(0, 2000);
  Signature s;
  // Up to 6000 and a multiple of 3, so many runs exceed the 4095 cap checked below.
  s.run_count = count(rng) * 3;
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    const FeatureRange& r = kFeatureRanges[i];
    // One feature in four has no values; the rest draw up to 2000, past the 1023 cap on counts.
    s.counts[i] = rng() % 4 == 0 ? 0 : count(rng);
    for (float& q : s.quantiles[i]) q = s.counts[i] == 0 ? kNaN : r.low + unit(rng) * (r.high - r.low);
  }
  for (SignatureSkill& skill : s.skills) {
    // Up to 400 runs per skill, past the 255 cap that CapsAndEdges checks.
    skill.runs = count(rng) / 5;
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const FeatureRange& r = kFeatureRanges[i];
      // Medians go missing independently of counts: about one in four is NaN.
      skill.medians[i] = rng() % 4 == 0 ? kNaN : r.low + unit(rng) * (r.high - r.low);
    }
  }
  return s;
}

const std::string& some_code() {
  // Built once from seed 7 and shared by the tests that paste or corrupt a code.
  static const std::string code = [] {
    std::mt19937 rng(7);
    return encode_signature(random_signature(rng));
  }();
  return code;
}

}  // namespace

TEST(SignatureCode, RoundTripIsStable) {
  std::mt19937 rng(1);
  for (int n = 0; n < 200; ++n) {
    const Signature s = random_signature(rng);
    const std::string code = encode_signature(s);
    ASSERT_EQ(code.size(), 256u);
    const std::optional<Signature> d = decode_signature(code);
    ASSERT_TRUE(d);
    // Decoding puts values on the grid, so re-encoding the decoded signature must give the
    // identical code, and decoding that again must give identical bits.
    EXPECT_EQ(encode_signature(*d), code);
    const std::optional<Signature> again = decode_signature(encode_signature(*d));
    ASSERT_TRUE(again);
    EXPECT_TRUE(same(*again, *d));
    // Values come back within half a step of the value clamped to the scale.
    EXPECT_EQ(d->run_count, std::min(s.run_count, 4095u));
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const FeatureRange& r = kFeatureRanges[i];
      // Counts above 1023 read back as 1023.
      EXPECT_EQ(d->counts[i], std::min(s.counts[i], 1023u));
      for (std::size_t q = 0; q < 5; ++q) {
        if (s.counts[i] == 0) {
          EXPECT_TRUE(std::isnan(d->quantiles[i][q]));
        } else {
          // Quantiles use 4096 steps across the scale, so a step is (high - low) / 4095 and half a
          // step (high - low) / 8190; on a scale from 0 to 1 that is about 0.000122. The 1.001
          // factor allows for float rounding.
          EXPECT_NEAR(d->quantiles[i][q], std::clamp(s.quantiles[i][q], r.low, r.high), (r.high - r.low) / 8190.0f * 1.001f);
        }
      }
      for (std::size_t k = 0; k < 6; ++k) {
        const float m = s.skills[k].medians[i];
        if (std::isnan(m)) {
          EXPECT_TRUE(std::isnan(d->skills[k].medians[i]));
        } else {
          // Medians use 1023 steps, a step of (high - low) / 1022 and half of it (high - low) /
          // 2044.
          EXPECT_NEAR(d->skills[k].medians[i], std::clamp(m, r.low, r.high), (r.high - r.low) / 2044.0f * 1.001f);
        }
      }
    }
  }
}

TEST(SignatureCode, EveryStepReadsBackToItself) {
  // Each of the 4096 quantile steps and 1023 median steps, on every feature's scale.
  for (std::uint32_t step = 0; step < 4096; ++step) {
    // Each pass puts every quantile on step `step` of 4095 and every median on step `step % 1023`
    // of 1022.
    Signature s;
    for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
      const FeatureRange& r = kFeatureRanges[i];
      s.counts[i] = 1;
      for (float& q : s.quantiles[i]) q = r.low + (r.high - r.low) * static_cast<float>(step) / 4095.0f;
      for (SignatureSkill& skill : s.skills)
        skill.medians[i] = r.low + (r.high - r.low) * static_cast<float>(step % 1023) / 1022.0f;
    }
    const std::optional<Signature> d = decode_signature(encode_signature(s));
    ASSERT_TRUE(d);
    const std::optional<Signature> again = decode_signature(encode_signature(*d));
    ASSERT_TRUE(again);
    // Compares the second round trip with the first, so each grid point must decode to a value
    // that encodes back to the same step.
    ASSERT_TRUE(same(*again, *d)) << step;
  }
}

TEST(SignatureCode, CapsAndEdges) {
  Signature s;
  // Each cap is exceeded: run_count 5000 against 4095, counts[0] 1024 against 1023, skill runs 300
  // against 255.
  s.run_count = 5000;
  s.counts.fill(0);
  s.counts[0] = 1024;
  s.counts[1] = 7;
  s.skills[3].runs = 300;
  for (auto& q : s.quantiles) q.fill(0.5f);   // feature 2 onwards: count 0, so read back as NaN
  s.quantiles[1].fill(kFeatureRanges[1].low);  // a present quantile at the bottom of the scale
  for (auto& skill : s.skills) skill.medians.fill(kNaN);
  // Medians exactly at the high and low ends must read back exactly, not merely within half a
  // step.
  s.skills[0].medians[5] = kFeatureRanges[5].high;
  s.skills[0].medians[6] = kFeatureRanges[6].low;
  const Signature d = decode_signature(encode_signature(s)).value();
  EXPECT_EQ(d.run_count, 4095u);
  EXPECT_EQ(d.counts[0], 1023u);
  EXPECT_EQ(d.skills[3].runs, 255u);
  for (float q : d.quantiles[2]) EXPECT_TRUE(std::isnan(q));
  for (float q : d.quantiles[1]) EXPECT_EQ(q, kFeatureRanges[1].low);
  EXPECT_EQ(d.skills[0].medians[5], kFeatureRanges[5].high);
  EXPECT_EQ(d.skills[0].medians[6], kFeatureRanges[6].low);
  EXPECT_TRUE(std::isnan(d.skills[0].medians[4]));

  // An empty signature has a code too.
  const Signature empty = decode_signature(encode_signature(Signature{})).value();
  EXPECT_EQ(empty.run_count, 0u);
  // With default counts, quantiles read back as NaN while skill medians come back at the low end
  // of the scale.
  for (const auto& q : empty.quantiles) EXPECT_TRUE(std::isnan(q[0]));
  for (const auto& skill : empty.skills) EXPECT_EQ(skill.medians[0], kFeatureRanges[0].low);
}

TEST(SignatureCode, PastedFormsThatRead) {
  const std::string& code = some_code();
  std::string four_lines;
  std::string spaced;
  // four_lines breaks the code with CRLF every 64 characters; spaced puts a space every 16.
  for (std::size_t i = 0; i < 256; ++i) {
    if (i > 0 && i % 64 == 0) four_lines += "\r\n";
    if (i > 0 && i % 16 == 0) spaced += ' ';
    four_lines += code[i];
    spaced += code[i];
  }
  // Accepted wrappings: the KXS1 tag with a middle dot, a space, a colon or the library's own tag
  // constant, ASCII or Unicode white space around the code, line breaks or spaces inside it, and
  // surrounding quotes with a full stop.
  const std::string forms[] = {
      code,
      "KXS1\u00b7" + code,
      "KXS1\u00b7 " + code,
      "KXS1 " + code,
      "KXS1: " + code,
      "  \t" + std::string(kSignatureCodeTag) + code + "\n",
      "\u00a0\u3000KXS1\u00b7" + code + "\u2003",  // white space beyond ASCII around it
      four_lines,
      spaced,
      "KXS1\u00b7" + spaced,
      "\"" + code + "\".",
  };
  const std::optional<Signature> want = decode_signature(code);
  ASSERT_TRUE(want);
  for (const std::string& form : forms) {
    const std::optional<Signature> got = decode_signature(form);
    ASSERT_TRUE(got) << form;
    // Every form must decode to the same bits as the bare code.
    EXPECT_TRUE(same(*got, *want)) << form;
  }
}

TEST(SignatureCode, TextsThatAreNotAWholeCodeAreRejected) {
  const std::string& code = some_code();
  const std::string rejected[] = {
      "",
      "KXS1\u00b7",
      "kxs1\u00b7" + code,  // the tag in another case is four more code characters
      "Kxs1 " + code,
      code + code,
      code.substr(0, 255),
      code + "A",
      std::string(256, 'A'),
      std::string(256, '_'),
  };
  for (const std::string& text : rejected) EXPECT_FALSE(decode_signature(text)) << text;

  // Every single deleted, added or changed character.
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // Every deletion, duplication and substitution at each of the 256 positions must fail, so any
  // single mistyped character is detected instead of decoding to another signature.
  for (std::size_t i = 0; i < 256; ++i) {
    std::string deleted = code;
    deleted.erase(i, 1);
    EXPECT_FALSE(decode_signature(deleted)) << "deleted " << i;
    std::string added = code;
    added.insert(i, 1, code[i]);
    EXPECT_FALSE(decode_signature(added)) << "added " << i;
    for (char c : kAlphabet) {
      if (c == code[i]) continue;
      std::string changed = code;
      changed[i] = c;
      ASSERT_FALSE(decode_signature(changed)) << "changed " << i << " to " << c;
    }
  }

  // Texts of 256 alphabet characters that the encoder did not write.
  std::mt19937 rng(3);
  // A thousand random 256-character texts over the alphabet must all fail, so decoding checks more
  // than length and alphabet.
  for (int n = 0; n < 1000; ++n) {
    std::string text(256, 'A');
    for (char& c : text) c = kAlphabet[rng() % 64];
    EXPECT_FALSE(decode_signature(text));
  }
}

TEST(SignatureCode, SymbolValues) {
  struct Case {
    unsigned char byte;
    std::optional<std::uint8_t> value;
  };
  // The alphabet is base64url: A to Z give 0 to 25, a to z 26 to 51, digits 52 to 61, then '-' 62
  // and '_' 63; the standard symbols '+' and '/', the pad '=', a space and bytes above 127 have no
  // value.
  const Case cases[] = {{'A', 0},  {'Z', 25}, {'a', 26}, {'z', 51},           {'0', 52},           {'9', 61},
                        {'-', 62}, {'_', 63}, {'+', {}}, {'/', {}}, {'=', {}}, {' ', {}}, {0xc2, {}}, {0xb7, {}}};
  for (const Case& c : cases) EXPECT_EQ(signature_symbol_value(c.byte), c.value) << c.byte;
}

TEST(SignatureCode, TheFormatDoesNotDrift) {
  // A code written today must read the same in every later version.
  Signature s;
  // Encoding this fixed signature must produce the pinned text below; a change to the encoding,
  // the grid or the values in kFeatureRanges makes it fail.
  s.run_count = 42;
  for (std::size_t i = 0; i < kAimFeatureCount; ++i) {
    const FeatureRange& r = kFeatureRanges[i];
    // counts[0] is 0, matching feature 0's NaN quantiles.
    s.counts[i] = static_cast<std::uint32_t>(i * 3);
    // Quantiles sit at 1/6 to 5/6 of the scale, except on feature 0, which has none.
    for (std::size_t q = 0; q < 5; ++q)
      s.quantiles[i][q] = i == 0 ? kNaN : r.low + (r.high - r.low) * static_cast<float>(q + 1) / 6.0f;
  }
  for (std::size_t k = 0; k < 6; ++k) {
    s.skills[k].runs = static_cast<std::uint32_t>(k * 7);
    // Each skill median is the feature's typical value, or NaN where i + k is a multiple of 3.
    for (std::size_t i = 0; i < kAimFeatureCount; ++i)
      s.skills[k].medians[i] = (i + k) % 3 == 0 ? kNaN : kFeatureRanges[i].typical;
  }
  EXPECT_EQ(encode_signature(s),
            "t9QFsKgl5wX9lsTXwSicbcDLoJyWkcmG5n9yGibk_kHXGYdCzUzQpinJ54Q-c3Bc"
            "swZFp86Pk22P-lAjTxCNcM8pq49fJCARVp50-W3_FtAWnHrsYmj5aF7VV1w8Dn5b"
            "dp_DryeLSZOQZ-ExIprqH8CmCxAgL8q_kDsVrQa12TEsWimMwrGW14H-V18i1Ayp"
            "2dlVIPAcD7V5ZCr79wuNrsm94-AcaTI92yRfYxhkiNuzOXmkOSmRcJWN2EB9DRt-");
}
