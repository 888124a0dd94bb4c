#include "companion/service/lrclib.h"

#include <gtest/gtest.h>

#include "companion/service/server_address.h"
#include "companion/song/text.h"

namespace vellora::companion {
namespace {

const WantedSong song{"Night Drive", "River Band", "Maps & More", 233.4};

LyricsRecord record(std::string title, std::optional<double> duration, std::string synced,
                    std::string plain = {}) {
  return {std::move(title), "River Band", duration, false, std::move(synced), std::move(plain)};
}

TEST(ServerAddresses, AreTakenWithPortAndPath) {
  EXPECT_EQ(parseServerAddress("https://lrclib.net"),
            (ServerAddress{"https://lrclib.net", "lrclib.net"}));
  EXPECT_EQ(parseServerAddress("HTTP://[::1]:3300/lyrics//"),
            (ServerAddress{"http://[::1]:3300/lyrics", "[::1]:3300/lyrics"}));
}

TEST(ServerAddresses, AreRefusedWhereTheyAreNone) {
  for (const char* text : {"", "lrclib.net", "ftp://lrclib.net", "file:///etc/passwd", "https://",
                           "https:///x", "http://:80", "https://me:secret@lrclib.net",
                           "https://lrclib.net?x", "https://lrclib.net#x", "https://lrclib.net/a b",
                           "https://lrclib.net/\n", "https://lrclib.net\\x"}) {
    EXPECT_EQ(parseServerAddress(text), std::nullopt) << text;
  }
  EXPECT_EQ(parseServerAddress("https://" + std::string(1000, 'a')), std::nullopt);
}

TEST(Requests, NameTheSongAsThePublishedInterfaceWantsIt) {
  EXPECT_EQ(
      getRequest(song),
      "/api/get?track_name=Night%20Drive&artist_name=River%20Band&album_name=Maps%20%26%20More"
      "&duration=233");
  EXPECT_EQ(getRequest({"é+/?", "a", "", std::nullopt}),
            "/api/get?track_name=%C3%A9%2B%2F%3F&artist_name=a");
  EXPECT_EQ(searchRequest({"Night Drive (Remastered 2011)", "River Band", "x", 1}),
            "/api/search?track_name=Night%20Drive&artist_name=River%20Band");
}

// With the members of the example at https://lrclib.net/docs.
TEST(Answers, AreReadAsPublished) {
  const auto read = readRecord(
      R"json({"id": 3396226, "trackName": "Night Drive", "artistName": "River Band",
              "albumName": "Maps (Original)", "duration": 233, "instrumental": false,
              "plainLyrics": "The river is black\nand the road is long\n...",
              "syncedLyrics": "[00:17.12] The river is black\n[00:20.41] and the road is long\n..."})json");
  EXPECT_EQ(read,
            (LyricsRecord{"Night Drive", "River Band", 233, false,
                          "[00:17.12] The river is black\n[00:20.41] and the road is long\n...",
                          "The river is black\nand the road is long\n..."}));
}

// Names are compared with the song's, which takes time that grows with them.
TEST(Answers, LongNamesAreCut) {
  std::string longName;
  while (longName.size() < 2 * longestText) longName.append("é – ");
  const auto read = readRecord(R"({"trackName":")" + longName + R"(","artistName":")" + longName +
                               R"(","syncedLyrics":"[00:01.00]x"})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, cut(longName, longestText));
  EXPECT_EQ(read->artist, cut(longName, longestText));
}

TEST(Answers, AreWorthWhatIsInThem) {
  const auto read = [](const std::string& synced, const std::string& plain) {
    const auto record = readRecord(R"({"trackName":"a","syncedLyrics":")" + synced +
                                   R"(","plainLyrics":")" + plain + R"("})");
    return record ? record->synced + "|" + record->plain : "none";
  };
  EXPECT_EQ(read("[00:01.00]x", "y"), "[00:01.00]x|y");
  EXPECT_EQ(read("words without times", "y"), "|y");
  EXPECT_EQ(read("words without times", ""), "|words without times");
  EXPECT_EQ(read("[00:01.00]\\n[00:02.00] ", "y"), "|y");
  EXPECT_EQ(read("[au: instrumental]", " \\n"), "|");
}

TEST(Answers, MayLackWhatTheyCan) {
  EXPECT_EQ(
      readRecord(R"({"trackName":"a","artistName":null,"duration":null,"syncedLyrics":null})"),
      (LyricsRecord{"a", "", std::nullopt, false, "", ""}));
  const auto records = readRecords(R"([{"trackName":"a"},{"artistName":"x"},7,{"trackName":"b"}])");
  ASSERT_TRUE(records);
  EXPECT_EQ(records->size(), 2U);
}

TEST(Answers, OfOtherKindsAreNone) {
  for (const char* text :
       {"", "null", "[]", "{}", "{\"trackName\": ", "<html>", "{\"trackName\":1}"}) {
    EXPECT_EQ(readRecord(text), std::nullopt) << text;
  }
  EXPECT_EQ(readRecords("{}"), std::nullopt);
  EXPECT_EQ(readRecords(std::string(100'000, '[')), std::nullopt);
}

TEST(Answers, OfMoreRecordsThanAnybodyReadsAreCutShort) {
  std::string text = "[{\"trackName\":\"a\"}";
  for (int i = 0; i < 1000; ++i) text += ",{\"trackName\":\"a\"}";
  EXPECT_EQ(readRecords(text + "]")->size(), mostRecords);
}

TEST(Records, AreOfTheSongWhereTitleArtistAndDurationAgree) {
  EXPECT_TRUE(isOf(record("NIGHT DRIVE!", 233, ""), song));
  EXPECT_TRUE(isOf(record("Night Drive - Remastered 2011", 236, ""), song));
  EXPECT_TRUE(isOf({"Night Drive", "River Band feat. Nobody", std::nullopt, false, "", ""}, song));
  EXPECT_FALSE(isOf(record("Night Drive", 237, ""), song)) << "another recording";
  EXPECT_FALSE(isOf(record("Night Drive 2", 233, ""), song));
  EXPECT_FALSE(isOf({"Night Drive", "Another", 233, false, "", ""}, song));
}

TEST(Records, SyncedOnesAreBetterThanPlainOnesAndNearOnesThanFarOnes) {
  const std::vector<LyricsRecord> records{
      record("Other", 233, "[00:01]other"), record("Night Drive", 233, "", "plain"),
      record("Night Drive", 235, "[00:01]far"), record("Night Drive", 234, "[00:01]near"),
      record("Night Drive (Live)", 233, "[00:01]live")};
  const LyricsRecord* const best = bestOf(records, song);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->synced, "[00:01]near");
  EXPECT_EQ(bestOf({records.begin(), records.begin() + 2}, song)->plain, "plain");
  EXPECT_EQ(bestOf({records.begin(), records.begin() + 1}, song), nullptr);
}

TEST(Records, WithoutLyricsServeOnlyWhereTheySayThatThereAreNone) {
  std::vector<LyricsRecord> records{record("Night Drive", 233, "")};
  EXPECT_EQ(bestOf(records, song), nullptr);
  records.front().instrumental = true;
  EXPECT_EQ(bestOf(records, song), records.data());
}

}  // namespace
}  // namespace vellora::companion
