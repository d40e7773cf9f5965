#include "velkdevnode/inf.h"

#include <gtest/gtest.h>

namespace velkdevnode {
namespace {

std::string utf16(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) bytes += {c, '\0'};
  return bytes;
}

TEST(Inf, FindsTheCatalog) {
  const std::string inputs[] = {
      "[version] ; x\r\n catalogfile = \" a.CAT \" ; b.cat\r\n",
      "\xEF\xBB\xBF[Version]\nCatalogFile=b.cat\nCatalogFile=a.CAT\n[S]\nCatalogFile=c.cat",
      utf16("[Version]\r\nCatalogFile.NTamd64=a.CAT\r\nCatalogFile=b.cat"),
  };
  for (const auto& bytes : inputs) EXPECT_EQ(read_catalog_name(bytes), "a.CAT") << bytes;
}

TEST(Inf, RejectsMalformedFilesAndNamesThatLeaveTheFolder) {
  const std::string key = "[Version]\nCatalogFile=";
  const std::string inputs[] = {
      "",
      "CatalogFile=a.cat",
      "[ Version ]\nCatalogFile=a.cat",
      key + "a.cat\n\xFF",
      utf16(key + "a.cat\n") + "x",
      utf16(key + "a.cat\n") + "\x01\xD8",
      key + "\"",
      key + "d\\a.cat",
      key + "d/a.cat",
      key + "c:a.cat",
      key + ".a.cat",
      key + "a.sys",
      key + "a.sys" + '\0' + ".cat",
      key + "a.cat\nCatalogFile.NTamd64=",
  };
  for (const auto& bytes : inputs) EXPECT_EQ(read_catalog_name(bytes), std::nullopt) << bytes;
}

TEST(Inf, OnlyTheWholeHardwareIdCounts) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},     {"\r\n", true}, {",x", true},
      {"\"", true},   {";x", true},   {"X, Root\\Orvella", true},
      {"X", false},   {"2", false},   {"_a", false},
      {"\\a", false}, {"&a", false},  {"-a", false},
  };
  for (const auto& [tail, ours] : cases) {
    const std::string text = "Mic=Install,ROOT\\orvella" + tail;
    EXPECT_EQ(mentions_our_hardware_id(text), ours) << text;
    EXPECT_EQ(mentions_our_hardware_id(utf16(text)), ours) << text;
  }
}

}  // namespace
}  // namespace velkdevnode
