// Types everyday Sinhala words and phrases with the shipped rule set through
// the real loader and matcher, fed the way the keyboard hook feeds them, and
// checks the text they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Global.h"
#include "engine/LanguageFile.h"
#include "engine/StrictTyping.h"

namespace {

class SinhalaWordsTest : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        std::filesystem::copy_file(KELVANE_SOURCE_DIR "/data/code.txt", "code.txt");
        LoadLanguageFile(u"code.txt");
    }

    // Letters go through the matcher's steps one at a time; Space ends the
    // syllable and stays; x and X stand for the X key, which sends a
    // zero-width joiner and ends the syllable.
    static std::u16string TypeWords(const std::string& typed) {
        return StrictTyping(std::u16string(typed.begin(), typed.end()));
    }
};

TEST_F(SinhalaWordsTest, ShippedRuleSetLoadsWithoutDuplicateKeys) {
    EXPECT_FALSE(RuleTable.empty());
    EXPECT_TEXT(ExtraSuffix, u"\u0DCA");
    // The messages are only formatted when the expectation fails.
    ASSERT_TRUE(sim::Messages().empty()) << testing_support::CodePoints(sim::Messages().front().text);
}

// A key whose shorter beginning is no key would swallow those letters when the
// user stops there; the X key never reaches the matcher; the index only knows
// letters.
TEST_F(SinhalaWordsTest, EveryKeyIsReachableAndNoLettersVanish) {
    std::set<std::u16string> keys;
    for (const auto& rule : RuleTable) keys.insert(rule.Latin);
    for (const auto& key : keys) {
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        ASSERT_FALSE(key.empty());
        for (const char16_t c : key) {
            EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
            EXPECT_TRUE(c != u'x' && c != u'X');
        }
        for (std::size_t n = 2; n < key.size(); ++n) {
            EXPECT_EQ(keys.count(key.substr(0, n)), 1u) << "prefix of length " << n;
        }
    }
}

TEST_F(SinhalaWordsTest, CommonWordsAndPhrases) {
    struct Case {
        const char* typed;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"shrii laqkaava", u"\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBD\u0D82\u0D9A\u0DCF\u0DC0"},  // Sri Lanka
        {"aayuboovan", u"\u0D86\u0DBA\u0DD4\u0DB6\u0DDD\u0DC0\u0DB1\u0DCA"},  // greeting
        {"sthuthiyi", u"\u0DC3\u0DCA\u0DAD\u0DD4\u0DAD\u0DD2\u0DBA\u0DD2"},  // thanks
        {"ammaa", u"\u0D85\u0DB8\u0DCA\u0DB8\u0DCF"},  // mother
        {"thaaththaa", u"\u0DAD\u0DCF\u0DAD\u0DCA\u0DAD\u0DCF"},  // father
        {"ayiyaa", u"\u0D85\u0DBA\u0DD2\u0DBA\u0DCF"},  // elder brother
        {"akkaa", u"\u0D85\u0D9A\u0DCA\u0D9A\u0DCF"},  // elder sister
        {"malli naqgi", u"\u0DB8\u0DBD\u0DCA\u0DBD\u0DD2 \u0DB1\u0D82\u0D9C\u0DD2"},  // younger brother, younger sister
        {"mama gedhara yanavaa", u"\u0DB8\u0DB8 \u0D9C\u0DD9\u0DAF\u0DBB \u0DBA\u0DB1\u0DC0\u0DCF"},  // I go home
        {"oyaata kohomadha", u"\u0D94\u0DBA\u0DCF\u0DA7 \u0D9A\u0DDC\u0DC4\u0DDC\u0DB8\u0DAF"},  // how are you
        {"magee nama", u"\u0DB8\u0D9C\u0DDA \u0DB1\u0DB8"},  // my name
        {"api", u"\u0D85\u0DB4\u0DD2"},  // we
        {"paasala", u"\u0DB4\u0DCF\u0DC3\u0DBD"},  // school
        {"potha", u"\u0DB4\u0DDC\u0DAD"},  // book
        {"vathura", u"\u0DC0\u0DAD\u0DD4\u0DBB"},  // water
        {"kaaema", u"\u0D9A\u0DD1\u0DB8"},  // food
        {"bath", u"\u0DB6\u0DAD\u0DCA"},  // rice
        {"kiri thee", u"\u0D9A\u0DD2\u0DBB\u0DD2 \u0DAD\u0DDA"},  // milk tea
        {"paan", u"\u0DB4\u0DCF\u0DB1\u0DCA"},  // bread
        {"koopi", u"\u0D9A\u0DDD\u0DB4\u0DD2"},  // coffee
        {"eLavaLu", u"\u0D91\u0DC5\u0DC0\u0DC5\u0DD4"},  // vegetables
        {"aluth", u"\u0D85\u0DBD\u0DD4\u0DAD\u0DCA"},  // new
        {"aeththa", u"\u0D87\u0DAD\u0DCA\u0DAD"},  // truth
        {"dhaenuma", u"\u0DAF\u0DD0\u0DB1\u0DD4\u0DB8"},  // knowledge
        {"raae kaaema", u"\u0DBB\u0DD1 \u0D9A\u0DD1\u0DB8"},  // dinner
        {"siqhala", u"\u0DC3\u0DD2\u0D82\u0DC4\u0DBD"},  // Sinhala
        {"koLazba", u"\u0D9A\u0DDC\u0DC5\u0DB9"},  // Colombo
        {"mahanuvara", u"\u0DB8\u0DC4\u0DB1\u0DD4\u0DC0\u0DBB"},  // Kandy
        {"gaalla", u"\u0D9C\u0DCF\u0DBD\u0DCA\u0DBD"},  // Galle
        {"yaapanaya", u"\u0DBA\u0DCF\u0DB4\u0DB1\u0DBA"},  // Jaffna
        {"rathnapura", u"\u0DBB\u0DAD\u0DCA\u0DB1\u0DB4\u0DD4\u0DBB"},  // Ratnapura
        {"anuraaDhapura", u"\u0D85\u0DB1\u0DD4\u0DBB\u0DCF\u0DB0\u0DB4\u0DD4\u0DBB"},  // Anuradhapura
        {"poLonnaruva", u"\u0DB4\u0DDC\u0DC5\u0DDC\u0DB1\u0DCA\u0DB1\u0DBB\u0DD4\u0DC0"},  // Polonnaruwa
        {"thrikuNaamalaya", u"\u0DAD\u0DCA\u200D\u0DBB\u0DD2\u0D9A\u0DD4\u0DAB\u0DCF\u0DB8\u0DBD\u0DBA"},  // Trincomalee
        {"saman kumaara", u"\u0DC3\u0DB8\u0DB1\u0DCA \u0D9A\u0DD4\u0DB8\u0DCF\u0DBB"},  // name
        {"nimal pereeraa", u"\u0DB1\u0DD2\u0DB8\u0DBD\u0DCA \u0DB4\u0DD9\u0DBB\u0DDA\u0DBB\u0DCF"},  // name
        {"preemadhaasa", u"\u0DB4\u0DCA\u200D\u0DBB\u0DDA\u0DB8\u0DAF\u0DCF\u0DC3"},  // name
        {"sumithraa", u"\u0DC3\u0DD4\u0DB8\u0DD2\u0DAD\u0DCA\u200D\u0DBB\u0DCF"},  // name
        {"kumaarathuqga", u"\u0D9A\u0DD4\u0DB8\u0DCF\u0DBB\u0DAD\u0DD4\u0D82\u0D9C"},  // name
        {"KnaaNasiiha", u"\u0DA4\u0DCF\u0DAB\u0DC3\u0DD3\u0DC4"},  // name
        {"prajaathanthravaadhii", u"\u0DB4\u0DCA\u200D\u0DBB\u0DA2\u0DCF\u0DAD\u0DB1\u0DCA\u0DAD\u0DCA\u200D\u0DBB\u0DC0\u0DCF\u0DAF\u0DD3"},  // democratic
        {"janaaDhipathi", u"\u0DA2\u0DB1\u0DCF\u0DB0\u0DD2\u0DB4\u0DAD\u0DD2"},  // president
        {"vishvavidhyaalaya", u"\u0DC0\u0DD2\u0DC1\u0DCA\u0DC0\u0DC0\u0DD2\u0DAF\u0DCA\u200D\u0DBA\u0DCF\u0DBD\u0DBA"},  // university
        {"vidhyaava", u"\u0DC0\u0DD2\u0DAF\u0DCA\u200D\u0DBA\u0DCF\u0DC0"},  // science
        {"kriidaava", u"\u0D9A\u0DCA\u200D\u0DBB\u0DD3\u0DA9\u0DCF\u0DC0"},  // sport
        {"iqgriisi", u"\u0D89\u0D82\u0D9C\u0DCA\u200D\u0DBB\u0DD3\u0DC3\u0DD2"},  // English
        {"prashnaya", u"\u0DB4\u0DCA\u200D\u0DBB\u0DC1\u0DCA\u0DB1\u0DBA"},  // question
        {"shiShyayaa", u"\u0DC1\u0DD2\u0DC2\u0DCA\u200D\u0DBA\u0DBA\u0DCF"},  // student
        {"manuShyayaa", u"\u0DB8\u0DB1\u0DD4\u0DC2\u0DCA\u200D\u0DBA\u0DBA\u0DCF"},  // human
        {"sathya", u"\u0DC3\u0DAD\u0DCA\u200D\u0DBA"},  // true
        {"avashya", u"\u0D85\u0DC0\u0DC1\u0DCA\u200D\u0DBA"},  // needed
        {"raajya", u"\u0DBB\u0DCF\u0DA2\u0DCA\u200D\u0DBA"},  // state
        {"aDhyaapanaya", u"\u0D85\u0DB0\u0DCA\u200D\u0DBA\u0DCF\u0DB4\u0DB1\u0DBA"},  // education
        {"vyaapaaraya", u"\u0DC0\u0DCA\u200D\u0DBA\u0DCF\u0DB4\u0DCF\u0DBB\u0DBA"},  // business
        {"wyaakaraNaya", u"\u0DC0\u0DCA\u200D\u0DBA\u0DCF\u0D9A\u0DBB\u0DAB\u0DBA"},  // grammar
        {"dhravya", u"\u0DAF\u0DCA\u200D\u0DBB\u0DC0\u0DCA\u200D\u0DBA"},  // substance
        {"kramaya", u"\u0D9A\u0DCA\u200D\u0DBB\u0DB8\u0DBA"},  // method
        {"kruura", u"\u0D9A\u0DCA\u200D\u0DBB\u0DD6\u0DBB"},  // cruel
        {"praadheeshiiya", u"\u0DB4\u0DCA\u200D\u0DBB\u0DCF\u0DAF\u0DDA\u0DC1\u0DD3\u0DBA"},  // regional
        {"chandhrayaa", u"\u0DA0\u0DB1\u0DCA\u0DAF\u0DCA\u200D\u0DBB\u0DBA\u0DCF"},  // moon
        {"saqkhyaava", u"\u0DC3\u0D82\u0D9B\u0DCA\u200D\u0DBA\u0DCF\u0DC0"},  // number
        {"kaushalya", u"\u0D9A\u0DDE\u0DC1\u0DBD\u0DCA\u200D\u0DBA"},  // skill
        {"vaidhyavarayaa", u"\u0DC0\u0DDB\u0DAF\u0DCA\u200D\u0DBA\u0DC0\u0DBB\u0DBA\u0DCF"},  // doctor
        {"auShaDha", u"\u0D96\u0DC2\u0DB0"},  // medicine
        {"aithihaasika", u"\u0D93\u0DAD\u0DD2\u0DC4\u0DCF\u0DC3\u0DD2\u0D9A"},  // historic
        {"kaaryaalaya", u"\u0D9A\u0DCF\u0DBB\u0DCA\u0DBA\u0DCF\u0DBD\u0DBA"},  // office
        {"karmaantha", u"\u0D9A\u0DBB\u0DCA\u0DB8\u0DCF\u0DB1\u0DCA\u0DAD"},  // industries
        {"kaarXya", u"\u0D9A\u0DCF\u0DBB\u0DCA\u200D\u0DBA"},  // task, with repaya
        {"DharXmaya", u"\u0DB0\u0DBB\u0DCA\u200D\u0DB8\u0DBA"},  // doctrine, with repaya
        {"hazdha", u"\u0DC4\u0DB3"},  // moon
        {"kazdhu", u"\u0D9A\u0DB3\u0DD4"},  // mountains
        {"veLazdhapoLa", u"\u0DC0\u0DD9\u0DC5\u0DB3\u0DB4\u0DDC\u0DC5"},  // market
        {"azguru", u"\u0D85\u0D9F\u0DD4\u0DBB\u0DD4"},  // charcoal
        {"izguru", u"\u0D89\u0D9F\u0DD4\u0DBB\u0DD4"},  // ginger
        {"maga", u"\u0DB8\u0D9C"},  // road
        {"Lazga", u"\u0DC5\u0D9F"},  // near
        {"hazda", u"\u0DC4\u0DAC"},  // voice
        {"kuzbura", u"\u0D9A\u0DD4\u0DB9\u0DD4\u0DBB"},  // paddy field
        {"azba", u"\u0D85\u0DB9"},  // mango
        {"Gnaanaya", u"\u0DA5\u0DCF\u0DB1\u0DBA"},  // wisdom
        {"praGnaava", u"\u0DB4\u0DCA\u200D\u0DBB\u0DA5\u0DCF\u0DC0"},  // insight
        {"saqGnaava", u"\u0DC3\u0D82\u0DA5\u0DCF\u0DC0"},  // signal
        {"kRuthiya", u"\u0D9A\u0DD8\u0DAD\u0DD2\u0DBA"},  // work
        {"dhRuShtiya", u"\u0DAF\u0DD8\u0DC2\u0DCA\u0DA7\u0DD2\u0DBA"},  // view
        {"gRuhaya", u"\u0D9C\u0DD8\u0DC4\u0DBA"},  // house
        {"vRuththiiya", u"\u0DC0\u0DD8\u0DAD\u0DCA\u0DAD\u0DD3\u0DBA"},  // professional
        {"hRudhaya", u"\u0DC4\u0DD8\u0DAF\u0DBA"},  // heart
        {"mRudhu", u"\u0DB8\u0DD8\u0DAF\u0DD4"},  // soft
        {"pRuThiviya", u"\u0DB4\u0DD8\u0DAE\u0DD2\u0DC0\u0DD2\u0DBA"},  // earth
        {"Ruthuva", u"\u0D8D\u0DAD\u0DD4\u0DC0"},  // season
        {"saqskRuthiya", u"\u0DC3\u0D82\u0DC3\u0DCA\u0D9A\u0DD8\u0DAD\u0DD2\u0DBA"},  // culture
        {"dhuQKaya", u"\u0DAF\u0DD4\u0D83\u0D9B\u0DBA"},  // sorrow
        {"punaQ", u"\u0DB4\u0DD4\u0DB1\u0D83"},  // again
        {"BaaShaava", u"\u0DB7\u0DCF\u0DC2\u0DCF\u0DC0"},  // language
        {"bhaaShaava", u"\u0DB7\u0DCF\u0DC2\u0DCF\u0DC0"},  // language, bh
        {"Chandhaya", u"\u0DA1\u0DB1\u0DCA\u0DAF\u0DBA"},  // vote
        {"sThaanaya", u"\u0DC3\u0DCA\u0DAE\u0DCF\u0DB1\u0DBA"},  // place
        {"paaTakayaa", u"\u0DB4\u0DCF\u0DA8\u0D9A\u0DBA\u0DCF"},  // reader
        {"paNdithayaa", u"\u0DB4\u0DAB\u0DCA\u0DA9\u0DD2\u0DAD\u0DBA\u0DCF"},  // scholar
        {"foonaya", u"\u0DC6\u0DDD\u0DB1\u0DBA"},  // phone
        {"baeqkuva", u"\u0DB6\u0DD0\u0D82\u0D9A\u0DD4\u0DC0"},  // bank
        {"suba aluth avurudhdhak veevaa", u"\u0DC3\u0DD4\u0DB6 \u0D85\u0DBD\u0DD4\u0DAD\u0DCA \u0D85\u0DC0\u0DD4\u0DBB\u0DD4\u0DAF\u0DCA\u0DAF\u0D9A\u0DCA \u0DC0\u0DDA\u0DC0\u0DCF"},  // happy new year
        {"puujaava pUjaava", u"\u0DB4\u0DD6\u0DA2\u0DCF\u0DC0 \u0DB4\u0DD6\u0DA2\u0DCF\u0DC0"},  // offering, both long-u keys
        {"mee mE", u"\u0DB8\u0DDA \u0DB8\u0DDA"},  // this, both long-e keys
        {"kAmathi kaemathi", u"\u0D9A\u0DD0\u0DB8\u0DAD\u0DD2 \u0D9A\u0DD0\u0DB8\u0DAD\u0DD2"},  // like, both ae keys
        {"maNdala", u"\u0DB8\u0DAB\u0DCA\u0DA9\u0DBD"},  // board
        {"Mama", u"\u0DB8\u0DB8"},  // capital at sentence start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TEXT(TypeWords(c.typed), c.expected);
    }
}

}  // namespace
