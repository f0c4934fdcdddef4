/*
 * Seeds the shared record and answers emoji lookups on it. The constructor takes the starting app
 * id and group id from BuildSettings and copies a constant table into m_mapEmoji, which the three
 * Find methods then read. A lookup by code uses the map's key; lookups by number walk the map
 * through FindFirst, because the numbers are not keys.
 */
#include "app/GlobalData.h"

#include "app/BuildSettings.h"

namespace {

// Holds bare pointers to string literals so that the table can be constexpr; the constructor turns
// each row into an EmojiInfo that owns its strings.
struct EmojiRow {
  const char16_t* code;
  const char16_t* file;
  // Not the row's position, since the numbering has gaps (there is no 5 or 17): image 14 sits in
  // the fourteenth row, at index 13.
  int32_t imageIndex;
  // Neither always equal to imageIndex nor unique: images 19 and 21 both carry 19, so this number
  // cannot identify a face.
  int32_t imFaceIndex;
  // A numbering of its own: it equals imageIndex up to image 14, then image 15 has 50 and image 41
  // has 25.
  int32_t faceId;
};

// code, picture file, image index, IM face index, face id.
constexpr EmojiRow kEmojiRows[] = {
    {u"[惊讶]", u"0.png", 0, 0, 0},
    {u"[撇嘴]", u"1.png", 1, 1, 1},
    {u"[色]", u"2.png", 2, 2, 2},
    {u"[发呆]", u"3.png", 3, 3, 3},
    {u"[得意]", u"4.png", 4, 4, 4},
    {u"[害羞]", u"6.png", 6, 6, 6},
    {u"[闭嘴]", u"7.png", 7, 7, 7},
    {u"[睡]", u"8.png", 8, 8, 8},
    {u"[大哭]", u"9.png", 9, 9, 9},
    {u"[尴尬]", u"10.png", 10, 10, 10},
    {u"[发怒]", u"11.png", 11, 11, 11},
    {u"[调皮]", u"12.png", 12, 12, 12},
    {u"[呲牙]", u"13.png", 13, 13, 13},
    {u"[微笑]", u"14.png", 14, 14, 14},
    {u"[难过]", u"15.png", 15, 15, 50},
    {u"[酷]", u"16.png", 16, 16, 51},
    {u"[抓狂]", u"18.png", 18, 18, 53},
    {u"[吐]", u"19.png", 19, 19, 54},
    {u"[偷笑]", u"20.png", 20, 20, 73},
    {u"[可爱]", u"21.png", 21, 19, 74},
    {u"[白眼]", u"22.png", 22, 22, 75},
    {u"[傲慢]", u"23.png", 23, 23, 76},
    {u"[饥饿]", u"24.png", 24, 24, 77},
    {u"[困]", u"25.png", 25, 25, 78},
    {u"[惊恐]", u"26.png", 26, 26, 55},
    {u"[流汗]", u"27.png", 27, 27, 56},
    {u"[憨笑]", u"28.png", 28, 28, 57},
    {u"[悠闲]", u"29.png", 29, 29, 58},
    {u"[奋斗]", u"30.png", 30, 30, 79},
    {u"[疑问]", u"32.png", 32, 29, 81},
    {u"[嘘]", u"33.png", 33, 33, 82},
    {u"[晕]", u"34.png", 34, 34, 83},
    {u"[衰]", u"36.png", 36, 36, 85},
    {u"[骷髅]", u"37.png", 37, 37, 86},
    {u"[敲打]", u"38.png", 38, 38, 87},
    {u"[再见]", u"39.png", 39, 39, 88},
    {u"[发抖]", u"41.png", 41, 41, 25},
    {u"[爱情]", u"42.png", 42, 42, 27},
    {u"[跳跳]", u"43.png", 43, 43, 23},
    {u"[猪头]", u"46.png", 46, 46, 59},
    {u"[拥抱]", u"49.png", 49, 49, 62},
    {u"[蛋糕]", u"53.png", 53, 53, 38},
    {u"[闪电]", u"54.png", 54, 54, 91},
    {u"[炸弹]", u"55.png", 55, 55, 92},
    {u"[刀]", u"56.png", 56, 56, 93},
    {u"[足球]", u"57.png", 57, 57, 29},
    {u"[便便]", u"59.png", 59, 59, 72},
    {u"[咖啡]", u"60.png", 60, 60, 63},
    {u"[饭]", u"61.png", 61, 61, 64},
    {u"[玫瑰]", u"63.png", 63, 63, 33},
    {u"[凋谢]", u"64.png", 64, 64, 34},
    {u"[爱心]", u"66.png", 66, 51, 36},
    {u"[心碎]", u"67.png", 67, 67, 37},
    {u"[礼物]", u"69.png", 69, 69, 39},
    {u"[太阳]", u"74.png", 74, 74, 42},
    {u"[月亮]", u"75.png", 75, 75, 45},
    {u"[强]", u"76.png", 76, 56, 46},
    {u"[弱]", u"77.png", 77, 77, 47},
    {u"[握手]", u"78.png", 78, 58, 71},
    {u"[飞吻]", u"85.png", 85, 85, 21},
    {u"[怄火]", u"86.png", 86, 86, 26},
    {u"[西瓜]", u"89.png", 89, 89, 32},
    {u"[囧]", u"96.png", 96, 96, 96},
    {u"[抠鼻]", u"98.png", 98, 98, 98},
    {u"[鼓掌]", u"99.png", 99, 99, 99},
    {u"[糗大了]", u"100.png", 100, 100, 100},
    {u"[坏笑]", u"101.png", 101, 101, 101},
    {u"[左哼哼]", u"102.png", 102, 102, 102},
    {u"[右哼哼]", u"103.png", 103, 103, 103},
    {u"[哈欠]", u"104.png", 104, 104, 104},
    {u"[鄙视]", u"105.png", 105, 105, 105},
    {u"[委屈]", u"106.png", 106, 106, 106},
    {u"[快哭了]", u"107.png", 107, 107, 107},
    {u"[阴险]", u"108.png", 108, 108, 108},
    {u"[亲亲]", u"109.png", 109, 109, 109},
    {u"[吓]", u"110.png", 110, 110, 110},
    {u"[可怜]", u"111.png", 111, 111, 111},
    {u"[菜刀]", u"112.png", 112, 112, 112},
    {u"[啤酒]", u"113.png", 113, 113, 113},
    {u"[篮球]", u"114.png", 114, 114, 114},
    {u"[乒乓]", u"115.png", 115, 115, 115},
    {u"[嘴唇]", u"116.png", 116, 116, 116},
    {u"[瓢虫]", u"117.png", 117, 117, 117},
    {u"[抱拳]", u"118.png", 118, 118, 118},
    {u"[勾引]", u"119.png", 119, 119, 119},
    {u"[拳头]", u"120.png", 120, 120, 120},
    {u"[差劲]", u"121.png", 121, 121, 121},
    {u"[爱你]", u"122.png", 122, 122, 122},
    {u"[NO]", u"123.png", 123, 123, 123},
    {u"[OK]", u"124.png", 124, 124, 124},
};

// A caller can pass the public field itself as the value; the address test then leaves it
// untouched.
void Assign(std::string& field, const std::string& value) {
  if (&field != &value) field = value;
}

// Visits faces in the map's order, which sorts codes by their UTF-16 units, not in table order. If
// two faces satisfied the predicate, the one with the lower code would win. The cost is a full
// walk on a miss.
template <class Pred>
bool FindFirst(const std::map<std::u16string, EmojiInfo>& table, Pred pred, EmojiInfo& out) {
  for (const auto& [code, info] : table) {
    if (pred(info)) {
      out = info;
      return true;
    }
  }
  return false;
}

}  // namespace

// Reading BuildSettings here triggers the one-time settings load if nothing has asked for it
// before. The app id starts as the test one.
CGlobalData::CGlobalData()
    : m_nImSdkAppId(BuildSettings::Get().imAppIdTest), m_strImGroupId(BuildSettings::Get().defaultGroupId) {
  for (const EmojiRow& row : kEmojiRows) {
    // A repeated code would replace the earlier row instead of adding a second. The code is stored
    // in the value as well as the key, so a search by number can also tell the caller the code.
    m_mapEmoji.insert_or_assign(row.code, EmojiInfo(row.code, row.file, row.imageIndex, row.imFaceIndex, row.faceId));
  }
}

// The setters replace a field whole and check nothing; an empty string is stored like any other
// value.
void CGlobalData::SetUserApi(const std::string& value) { Assign(m_strUserApi, value); }
void CGlobalData::SetCmsApi(const std::string& value) { Assign(m_strCmsApi, value); }
void CGlobalData::SetBusinessApi(const std::string& value) { Assign(m_strBusinessApi, value); }
void CGlobalData::SetBusinessGatewayApi(const std::string& value) { Assign(m_strBusinessGatewayApi, value); }
void CGlobalData::SetClientGatewayApi(const std::string& value) { Assign(m_strClientGatewayApi, value); }
void CGlobalData::SetVmsApi(const std::string& value) { Assign(m_strVmsApi, value); }
void CGlobalData::SetThirdApi(const std::string& value) { Assign(m_strThirdApi, value); }
void CGlobalData::SetActionApi(const std::string& value) { Assign(m_strActionApi, value); }
void CGlobalData::SetApiRoot(const std::string& value) { Assign(m_strApiRoot, value); }
void CGlobalData::SetBusId(const std::string& value) { Assign(m_strBusId, value); }
// Replaces the group id that the constructor took from the build settings.
void CGlobalData::SetImGroupId(const std::string& value) { Assign(m_strImGroupId, value); }

// The match is exact, brackets and case included: "[OK]" is found, "OK" and "[ok]" are not.
bool CGlobalData::FindEmojiByCode(const std::u16string& code, EmojiInfo& out) const {
  const auto it = m_mapEmoji.find(code);
  if (it == m_mapEmoji.end()) return false;
  out = it->second;
  return true;
}

// Face id 50 finds the face with image 15, although no face has image index 50.
bool CGlobalData::FindEmojiByFaceId(int32_t faceId, EmojiInfo& out) const {
  return FindFirst(m_mapEmoji, [faceId](const EmojiInfo& e) { return e.faceId == faceId; }, out);
}

// Must not be mixed up with the face id search: 25 here finds "[困]", while face id 25 finds
// "[发抖]".
bool CGlobalData::FindEmojiByImageIndex(int32_t imageIndex, EmojiInfo& out) const {
  return FindFirst(m_mapEmoji, [imageIndex](const EmojiInfo& e) { return e.imageIndex == imageIndex; }, out);
}
