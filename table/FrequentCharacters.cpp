/*
 * Answers whether a character is among the frequent ones by looking it up in hash sets decoded
 * from UTF-8 lists. Each set is built on the first call that needs it and kept for the rest of the
 * run, so later calls cost one lookup.
 */
#include "FrequentCharacters.h"

#include <string_view>
#include <unordered_set>

#include "Utf8.h"

namespace tabulon {

namespace {

// Frequency lists of running text, the most frequent first.
constexpr std::string_view kSimplified =
    "的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过"
    "发后作里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前"
    "开但因只从想实日军者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重"
    "并物手应战向头文体政美相见被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常"
    "先海通教儿原东声提立及比员解水名真论处走义各入几口认条平系气题活尔更别打女变四神总何电数安少报"
    "才结反受目太量再感建务做接必场件计管期市直德资命山金指克许统区保至队形社便空决治展马科司五基眼"
    "书非则听白却界达光放强即像难且权思王象完设式色路记南品住告类求据程北边死张该交规万取拉格望觉术"
    "领共确传师观清今切院让识候带导争运笑飞风步改收根干造言联持组每济车亲极林服快办议往元英士证近失"
    "转夫令准布始怎呢存未远叫台单影具罗字爱击流备兵连调深商算质团集百需价花党华城石级整府离况亚请技"
    "际约示复病息究线似官火断精满支视消越器容照须九增研写称企八功吗包片史委乎查轻易早曾除农找装广显"
    "吧阿李标谈吃图念六引历首医局突专费号尽另周较注语仅考落青随选列武红响虽推势参希古众构房半节土投"
    "某案黑维革划敢省市县区路街号楼室村镇乡公司有限责任股份银行医院学校电话地址姓名";
// Forms shared with the simplified list needn't be repeated here, since the Han lookup merges
// both.
constexpr std::string_view kTraditional =
    "這個們國來為說時會對發後裡過現當動麼還進樣開從實軍無與長機學經問應戰頭體見題爾別變總電數報結務"
    "場計東門聲員條氣關點業將兩間種處義話車書風飛馬華區際濟係認讓識帶導爭運筆記設計師觀淨顯圖號盡較"
    "語僅選紅響雖勢參眾構節黨華級們縣鄉鎮號樓責際銀醫院學校電話址灣臺";
constexpr std::string_view kJapanese =
    "日一国人年大十二本中長出三時行見月分後前生五間上東四今金九入学高円子外八六下来気小七山話女北午"
    "百書先名川千水半男西電校語土木聞食車何南万毎白天母火右読友左休父雨株式会社県市町区丁目番号様";
constexpr std::string_view kHangul =
    "이다의는에을하고가기지사한로리대서자일어스시도정수인나국보여그해아라적있니제주상구전마소부원들우"
    "만과비장게은를으세것내경동생공문성위회연결없중방화거발실미관업오무물신개할며당된모학간요통면계금"
    "야선명후였조차각했습번지동읍면리군시도특별광역울산부산대구인천광주대전세종서울";

// Characters that occur in several lists, or twice in one, collapse into one entry, so lists can
// be extended without checking for repeats.
std::unordered_set<char32_t> SetOf(std::initializer_list<std::string_view> lists) {
    std::unordered_set<char32_t> set;
    for (std::string_view list : lists) {
        // NextCodePoint takes the character it returns off the front of list, which is what ends
        // this loop; list is a copy, so the constants stay whole.
        while (!list.empty()) {
            set.insert(NextCodePoint(list));
        }
    }
    return set;
}

}  // namespace

bool IsFrequentHan(char32_t c) {
    static const std::unordered_set<char32_t> set = SetOf({kSimplified, kTraditional, kJapanese});
    return set.count(c) > 0;
}

bool IsFrequentHangul(char32_t c) {
    static const std::unordered_set<char32_t> set = SetOf({kHangul});
    return set.count(c) > 0;
}

}  // namespace tabulon
