#include "base/json.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvella {
namespace {

TEST(Json, FloatsAreWrittenInTheirShortestForm) {
  const Json floats{json_float(1.4f), json_float(0.03f), json_float(1), json_float(0),
                    json_float(std::numeric_limits<float>::quiet_NaN())};
  EXPECT_EQ(json_text(floats), "[1.4,0.03,1.0,0.0,null]");
}

TEST(Json, WritingSurvivesMalformedText) {
  EXPECT_EQ(json_text({{"b", "마\"\n\xFF"}, {"a", Json::object()}}),
            "{\"b\":\"마\\\"\\n\uFFFD\",\"a\":{}}");
}

TEST(Json, ReadingRefusesDepthAndTrailingBytes) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(parse_json(nested(128)));
  EXPECT_FALSE(parse_json(nested(129)));
  EXPECT_TRUE(parse_json(R"("\")" + nested(200) + '"'));
  EXPECT_FALSE(parse_json("{} x"));
  EXPECT_FALSE(parse_json(std::string_view("{}\0x", 4)));
}

}  // namespace
}  // namespace orvella
