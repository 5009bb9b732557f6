/*
 * Checks the XML wrapper from parsing through path queries to reading attributes, text and
 * numbers. Failures come back as a false result, an error string or an empty node, so callers test
 * results instead of catching exceptions. A document that failed to parse can still be queried and
 * yields nothing.
 */
#include <gtest/gtest.h>

#include "engine/xml/xml.h"

namespace {

using eng::xml::Document;
using eng::xml::ParseDecimal;

TEST(XmlTest, SelectsElementsByPathInDocumentOrder) {
    Document doc;
    std::string err;
    ASSERT_TRUE(doc.Parse(R"(<?xml version="1.0"?>
<games>
  <count id="3"/>
  <game id="1"><promoText>One</promoText><Link>a</Link></game>
  <other><game id="9"/></other>
  <game id="2"><promoText>T<b>w</b>o &amp; <![CDATA[<x>]]></promoText></game>
  <Game id="3"/>
</games>)",
                          err))
        << err;
    EXPECT_EQ(doc.root().name(), "games");
    // The path takes direct children only, so the game inside other is left out, and Game does not
    // match because case counts.
    const auto games = doc.SelectNodes("games/game");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].IntAttribute<int16_t>("id"), 1);
    EXPECT_EQ(games[1].IntAttribute<int16_t>("id"), 2);
    EXPECT_EQ(games[0].Child("promoText").Text(), "One");
    // Text joins the character data of the whole subtree in order: T, w from the nested b, then o,
    // the decoded ampersand and the CDATA content, whose angle brackets stay literal.
    EXPECT_EQ(games[1].Child("promoText").Text(), "Two & <x>");
    EXPECT_FALSE(games[1].Child("Link"));
    EXPECT_FALSE(games[0].Child("link"));  // names are case-sensitive
    EXPECT_EQ(doc.SelectNodes("/games/count").size(), 1u);
    EXPECT_EQ(doc.SelectNodes("games/count")[0].Attribute("id"), "3");
    EXPECT_FALSE(games[0].Attribute("ID"));
    EXPECT_EQ(doc.root().SelectNodes("game").size(), 2u);
    // The double slash searches at every depth, which adds the game with id 9 to the two direct
    // children.
    EXPECT_EQ(doc.SelectNodes("//game").size(), 3u);
    EXPECT_TRUE(doc.SelectNodes("nothing/here").empty());
}

TEST(XmlTest, MalformedTextAndBadPathsFailWithoutThrowing) {
    // The list covers blank input, unclosed and mismatched tags, text without a root, two roots,
    // and a repeated attribute both on the root and on a nested element.
    const char* bad[] = {"",        "   ",      "<games>",          "<games><game></games>",  "not xml",
                         "<a></b>", "<a/><b/>", "<a x='1' x='2'/>", "<a><b y='1' y='1'/></a>"};
    for (const char* text : bad) {
        Document doc;
        std::string err;
        EXPECT_FALSE(doc.Parse(text, err)) << text;
        EXPECT_FALSE(err.empty()) << text;
        EXPECT_TRUE(doc.empty());
        EXPECT_TRUE(doc.SelectNodes("games/game").empty());
        EXPECT_FALSE(doc.root());
    }
    Document doc;
    std::string err;
    ASSERT_TRUE(doc.Parse("<games><game id='1'/></games>", err));
    // The path count(games) is valid XPath but yields a number, not nodes, so it must be reported
    // as an error like the malformed ones.
    for (const char* path : {"games/[", "games/game[@id=", "count(games)", "]]]", ""}) {
        std::string e;
        EXPECT_TRUE(doc.SelectNodes(path, &e).empty()) << path;
        EXPECT_FALSE(e.empty()) << path;
    }
    // A default-constructed node stands for no element, and chained lookups rely on it answering
    // with empty results.
    EXPECT_TRUE(eng::xml::Node().SelectNodes("a").empty());
    EXPECT_EQ(eng::xml::Node().Text(), "");
}

TEST(XmlTest, EntityDeclarationsAreNotExpanded) {
    Document doc;
    std::string err;
    // The document is read (its DOCTYPE skipped), and neither entity is expanded: no file is read,
    // no text is repeated.
    ASSERT_TRUE(doc.Parse(R"(<!DOCTYPE g [<!ENTITY e SYSTEM "file:///etc/passwd"><!ENTITY a "aaaaaaaaaa">]>
<g><t>&e;&a;</t></g>)",
                          err))
        << err;
    const auto t = doc.SelectNodes("g/t");
    ASSERT_EQ(t.size(), 1u);
    // The word root is looked for as a sign that the file's content was pulled in, since that
    // account is normally listed there.
    EXPECT_EQ(t[0].Text().find("root"), std::string::npos) << t[0].Text();
    EXPECT_EQ(t[0].Text().find("aaaaaaaaaa"), std::string::npos) << t[0].Text();
}

TEST(XmlTest, DecimalNumbersMustFitTheType) {
    struct Case {
        const char* text;
        std::optional<int16_t> value;
    };
    // Surrounding spaces and a single sign are accepted, but the rest must be digits to the end.
    // Values past the range are refused, not wrapped: 70000 cut to 16 bits would pass as 4464.
    const Case cases[] = {
        {"3", 3},
        {" 12 ", 12},
        {"-5", -5},
        {"+7", 7},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", std::nullopt},
        {"70000", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"3a", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"++1", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal<int16_t>(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
