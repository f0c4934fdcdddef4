/*
 * Checks CGlobalData, the record of program-wide state: its emoji table with three lookups, its
 * default values, its setters and its life as a singleton. Most tests build a local record, so
 * they share nothing; only the last uses the Singleton accessor, and it destroys the instance
 * before it ends. The expected emoji are listed here in full, separately from the table under
 * test, so a change to one must be made in the other.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/BuildSettings.h"
#include "app/GlobalData.h"
#include "app/TextUtil.h"

namespace {

// The three numbers are separate numberings that often agree but must not be swapped: [可爱] has
// image index 21, IM face index 19 and face id 74.
struct Face {
  const char16_t* code;
  int32_t imageIndex, imFaceIndex, faceId;
};

// The faces as the chat and the IM peers know them: code, image index, IM face index, face id.
constexpr Face kFaces[] = {
    {u"[惊讶]", 0, 0, 0},
    {u"[撇嘴]", 1, 1, 1},
    {u"[色]", 2, 2, 2},
    {u"[发呆]", 3, 3, 3},
    {u"[得意]", 4, 4, 4},
    {u"[害羞]", 6, 6, 6},
    {u"[闭嘴]", 7, 7, 7},
    {u"[睡]", 8, 8, 8},
    {u"[大哭]", 9, 9, 9},
    {u"[尴尬]", 10, 10, 10},
    {u"[发怒]", 11, 11, 11},
    {u"[调皮]", 12, 12, 12},
    {u"[呲牙]", 13, 13, 13},
    {u"[微笑]", 14, 14, 14},
    {u"[难过]", 15, 15, 50},
    {u"[酷]", 16, 16, 51},
    {u"[抓狂]", 18, 18, 53},
    {u"[吐]", 19, 19, 54},
    {u"[偷笑]", 20, 20, 73},
    {u"[可爱]", 21, 19, 74},
    {u"[白眼]", 22, 22, 75},
    {u"[傲慢]", 23, 23, 76},
    {u"[饥饿]", 24, 24, 77},
    {u"[困]", 25, 25, 78},
    {u"[惊恐]", 26, 26, 55},
    {u"[流汗]", 27, 27, 56},
    {u"[憨笑]", 28, 28, 57},
    {u"[悠闲]", 29, 29, 58},
    {u"[奋斗]", 30, 30, 79},
    {u"[疑问]", 32, 29, 81},
    {u"[嘘]", 33, 33, 82},
    {u"[晕]", 34, 34, 83},
    {u"[衰]", 36, 36, 85},
    {u"[骷髅]", 37, 37, 86},
    {u"[敲打]", 38, 38, 87},
    {u"[再见]", 39, 39, 88},
    {u"[发抖]", 41, 41, 25},
    {u"[爱情]", 42, 42, 27},
    {u"[跳跳]", 43, 43, 23},
    {u"[猪头]", 46, 46, 59},
    {u"[拥抱]", 49, 49, 62},
    {u"[蛋糕]", 53, 53, 38},
    {u"[闪电]", 54, 54, 91},
    {u"[炸弹]", 55, 55, 92},
    {u"[刀]", 56, 56, 93},
    {u"[足球]", 57, 57, 29},
    {u"[便便]", 59, 59, 72},
    {u"[咖啡]", 60, 60, 63},
    {u"[饭]", 61, 61, 64},
    {u"[玫瑰]", 63, 63, 33},
    {u"[凋谢]", 64, 64, 34},
    {u"[爱心]", 66, 51, 36},
    {u"[心碎]", 67, 67, 37},
    {u"[礼物]", 69, 69, 39},
    {u"[太阳]", 74, 74, 42},
    {u"[月亮]", 75, 75, 45},
    {u"[强]", 76, 56, 46},
    {u"[弱]", 77, 77, 47},
    {u"[握手]", 78, 58, 71},
    {u"[飞吻]", 85, 85, 21},
    {u"[怄火]", 86, 86, 26},
    {u"[西瓜]", 89, 89, 32},
    {u"[囧]", 96, 96, 96},
    {u"[抠鼻]", 98, 98, 98},
    {u"[鼓掌]", 99, 99, 99},
    {u"[糗大了]", 100, 100, 100},
    {u"[坏笑]", 101, 101, 101},
    {u"[左哼哼]", 102, 102, 102},
    {u"[右哼哼]", 103, 103, 103},
    {u"[哈欠]", 104, 104, 104},
    {u"[鄙视]", 105, 105, 105},
    {u"[委屈]", 106, 106, 106},
    {u"[快哭了]", 107, 107, 107},
    {u"[阴险]", 108, 108, 108},
    {u"[亲亲]", 109, 109, 109},
    {u"[吓]", 110, 110, 110},
    {u"[可怜]", 111, 111, 111},
    {u"[菜刀]", 112, 112, 112},
    {u"[啤酒]", 113, 113, 113},
    {u"[篮球]", 114, 114, 114},
    {u"[乒乓]", 115, 115, 115},
    {u"[嘴唇]", 116, 116, 116},
    {u"[瓢虫]", 117, 117, 117},
    {u"[抱拳]", 118, 118, 118},
    {u"[勾引]", 119, 119, 119},
    {u"[拳头]", 120, 120, 120},
    {u"[差劲]", 121, 121, 121},
    {u"[爱你]", 122, 122, 122},
    {u"[NO]", 123, 123, 123},
    {u"[OK]", 124, 124, 124},
};

// Equal sizes plus a hit for every listed code mean that the table holds no extra entries. Both
// size checks are ASSERTs, so a wrong count stops the test before the loop.
TEST(GlobalDataTest, EmojiTableHoldsExactlyTheNinetyFaces) {
  CGlobalData data;
  ASSERT_EQ(data.m_mapEmoji.size(), std::size(kFaces));
  ASSERT_EQ(std::size(kFaces), 90u);
  for (const Face& f : kFaces) {
    // Adds the face's code to every failure message inside the loop, which otherwise would not
    // tell which of the 90 failed.
    SCOPED_TRACE(WideToUtf8(f.code));
    EmojiInfo e;
    ASSERT_TRUE(data.FindEmojiByCode(f.code, e));
    EXPECT_EQ(e.code, f.code);
    // The file name follows from the image index, so index 14 must give "14.png".
    EXPECT_EQ(WideToUtf8(e.file), std::to_string(f.imageIndex) + ".png");
    EXPECT_EQ(e.imageIndex, f.imageIndex);
    EXPECT_EQ(e.imFaceIndex, f.imFaceIndex);
    EXPECT_EQ(e.faceId, f.faceId);

    // Finding the same code again requires face ids and image indexes to be unique. IM face
    // indexes are not: [吐] and [可爱] both have 19, so that number alone cannot identify a face.
    EmojiInfo byFace, byImage;
    ASSERT_TRUE(data.FindEmojiByFaceId(f.faceId, byFace));
    EXPECT_EQ(byFace.code, f.code);
    ASSERT_TRUE(data.FindEmojiByImageIndex(f.imageIndex, byImage));
    EXPECT_EQ(byImage.code, f.code);
  }
}

// Callers can fill in a fallback before a lookup and rely on it after a miss, so both the false
// result and the untouched output are checked.
TEST(GlobalDataTest, LookupMissesLeaveTheOutputAlone) {
  CGlobalData data;
  const EmojiInfo before(u"[before]", u"x.png", 1, 2, 3);
  const auto same = [&](const EmojiInfo& e) {
    return e.code == before.code && e.file == before.file && e.imageIndex == 1 && e.imFaceIndex == 2 && e.faceId == 3;
  };
  // Near misses: wrong case, no brackets, a trailing space, empty text and a missing closing
  // bracket. The code must match exactly.
  for (const char16_t* code : {u"[ok]", u"微笑", u"[微笑] ", u"", u"[OK"}) {
    EmojiInfo out = before;
    EXPECT_FALSE(data.FindEmojiByCode(code, out)) << WideToUtf8(code);
    EXPECT_TRUE(same(out));
  }
  // 5 and 15 are gaps in the face ids, although image index 15 exists; -1 and 125 lie just outside
  // the range 0 to 124.
  for (const int32_t id : {5, 15, -1, 125}) {
    EmojiInfo out = before;
    EXPECT_FALSE(data.FindEmojiByFaceId(id, out)) << id;
    EXPECT_TRUE(same(out));
  }
  // 5 and 17 are gaps in the image indexes, though 17 lies between two used ones, 16 and 18.
  for (const int32_t index : {5, 17, -1, 125}) {
    EmojiInfo out = before;
    EXPECT_FALSE(data.FindEmojiByImageIndex(index, out)) << index;
    EXPECT_TRUE(same(out));
  }
  // Face id 50 and image index 15 name the same face by different numbers.
  EmojiInfo out;
  ASSERT_TRUE(data.FindEmojiByFaceId(50, out));
  EXPECT_EQ(WideToUtf8(out.code), "[难过]");
  ASSERT_TRUE(data.FindEmojiByImageIndex(15, out));
  EXPECT_EQ(out.faceId, 50);
}

TEST(GlobalDataTest, FreshRecordHasTheDefaults) {
  CGlobalData data;
  const BuildSettings& build = BuildSettings::Get();
  // Compared with the loaded settings and not with literals, so the test also holds when an
  // override changes the app id.
  EXPECT_EQ(data.m_nImSdkAppId, build.imAppIdTest);
  EXPECT_EQ(data.m_strImGroupId, build.defaultGroupId);
  // The length is a literal, though: a default group id that is not 18 characters long fails here.
  EXPECT_EQ(data.m_strImGroupId.size(), 18u);
  EXPECT_EQ(data.m_strIpcAddr, "ipc://olvex_obs.ipc");
  EXPECT_TRUE(data.m_bShowMsgBar);
  EXPECT_FALSE(data.m_bSdkLogin);
  EXPECT_EQ(data.m_nLiveState.load(), 0);
  EXPECT_EQ(data.m_nMeetingNumber, 0);
  EXPECT_EQ(data.m_updateInfo.code, 0);
  EXPECT_FALSE(data.m_updateInfo.forcedupdate);
  EXPECT_TRUE(data.m_strToken.empty());
  EXPECT_TRUE(data.m_strDomain.empty());
}

TEST(GlobalDataTest, SettersCopyAndSelfAssignmentKeepsTheValue) {
  CGlobalData data;
  // Pairs each setter with the field it must write, through member pointers, so one loop covers
  // them all. A new setter of this kind needs only a row here.
  const struct {
    void (CGlobalData::*set)(const std::string&);
    std::string CGlobalData::*field;
  } setters[] = {
      {&CGlobalData::SetUserApi, &CGlobalData::m_strUserApi},
      {&CGlobalData::SetCmsApi, &CGlobalData::m_strCmsApi},
      {&CGlobalData::SetBusinessApi, &CGlobalData::m_strBusinessApi},
      {&CGlobalData::SetBusinessGatewayApi, &CGlobalData::m_strBusinessGatewayApi},
      {&CGlobalData::SetClientGatewayApi, &CGlobalData::m_strClientGatewayApi},
      {&CGlobalData::SetVmsApi, &CGlobalData::m_strVmsApi},
      {&CGlobalData::SetThirdApi, &CGlobalData::m_strThirdApi},
      {&CGlobalData::SetActionApi, &CGlobalData::m_strActionApi},
      {&CGlobalData::SetApiRoot, &CGlobalData::m_strApiRoot},
      {&CGlobalData::SetBusId, &CGlobalData::m_strBusId},
      {&CGlobalData::SetImGroupId, &CGlobalData::m_strImGroupId},
  };
  std::set<std::string*> distinct;
  for (size_t i = 0; i < std::size(setters); ++i) {
    // The row number makes each value different, so a setter that leaves its field alone cannot
    // pass on a value left by an earlier row.
    const std::string value = "https://host/" + std::to_string(i) + "/";
    (data.*setters[i].set)(value);
    EXPECT_EQ(data.*setters[i].field, value) << i;
    (data.*setters[i].set)(data.*setters[i].field);
    // The setter takes a reference, and here it refers to the very field being written. A setter
    // that cleared the field before copying would lose the value.
    EXPECT_EQ(data.*setters[i].field, value) << i;
    // Collects the addresses of the fields; two rows naming the same field would make the set
    // smaller than the table.
    distinct.insert(&(data.*setters[i].field));
  }
  EXPECT_EQ(distinct.size(), std::size(setters));  // each setter has its own field
}

TEST(GlobalDataTest, AccessorKeepsOneRecordUntilDestroyed) {
  CGlobalData* first = Singleton<CGlobalData>::GetInstance();
  EXPECT_EQ(Singleton<CGlobalData>::GetInstance(), first);
  // Peek reports the current instance. The null expected from it after DestroyInstance shows that
  // it does not create one.
  EXPECT_EQ(Singleton<CGlobalData>::Peek(), first);
  // Changes two fields away from their defaults, so that the checks after the destruction can tell
  // a new record from the old one. Comparing addresses would prove nothing, as the new record may
  // get the same memory.
  first->m_strIpcAddr = "ipc://changed";
  first->m_nLiveState.store(2);
  // From here on `first` points to a destroyed record and must not be used.
  Singleton<CGlobalData>::DestroyInstance();
  EXPECT_EQ(Singleton<CGlobalData>::Peek(), nullptr);
  CGlobalData* fresh = Singleton<CGlobalData>::GetInstance();
  EXPECT_EQ(fresh->m_strIpcAddr, "ipc://olvex_obs.ipc");
  EXPECT_EQ(fresh->m_nLiveState.load(), 0);
  // Leaves no instance behind, so a later test in this process that uses the accessor starts with
  // a new record.
  Singleton<CGlobalData>::DestroyInstance();
}

}  // namespace
