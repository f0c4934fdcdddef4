// The log upload: what the archive holds (a table of folder layouts, read back with minizip's
// reader), and the whole exchange against the local back end.
#include "net/UploadLogReq.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "net/Messages.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"
#include "tests/net/NetTestSupport.h"

namespace fs = std::filesystem;
using namespace nettest;
using olvex::test::TempDir;

namespace {

// Equality leaves `method` out, so the expected entries in the table need only a name and data.
// The -1 stands until ReadZip fills in the real compression method.
struct ZipEntry {
  std::string name;
  std::string data;
  int method = -1;
  bool operator==(const ZipEntry& o) const { return name == o.name && data == o.data; }
};

// Every entry of a ZIP file, in archive order; fails the test when it is no readable ZIP.
std::vector<ZipEntry> ReadZip(const std::string& path) {
  std::vector<ZipEntry> entries;
  unzFile zip = unzOpen64(path.c_str());
  // An end record with no comment is 22 bytes, 4 of signature and 18 of counts, sizes and offsets,
  // which are zero when nothing is packed. Only a file of exactly these bytes may pass as an empty
  // list; a missing or damaged archive fails here.
  if (zip == nullptr) {
    // minizip's reader refuses an archive without entries: its end record alone.
    EXPECT_EQ(olvex::test::ReadFileBytes(path), std::string("PK\x05\x06", 4) + std::string(18, '\0')) << path << " is no ZIP";
    return entries;
  }
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[512];
    // minizip adds the closing NUL only when the name is shorter than the buffer, so names in
    // these tests must stay below 512 bytes.
    EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0), UNZ_OK);
    ZipEntry e{name, {}, static_cast<int>(info.compression_method)};
    EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);  // no password
    char buf[4096];
    // A read gives the number of bytes, 0 at the end of the entry or a negative error, and the
    // last two both end the loop. The 100000-byte entry needs at least 25 rounds of 4096.
    for (int n; (n = unzReadCurrentFile(zip, buf, sizeof(buf))) > 0;) e.data.append(buf, static_cast<size_t>(n));
    // minizip compares the checksum on closing, once the entry has been read to its end, so
    // damaged data shows up here and not in the read loop.
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << "CRC of " << name;
    entries.push_back(std::move(e));
  }
  unzClose(zip);
  return entries;
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  olvex::test::WriteFileBytes(path, text);
}

// The entries sorted by name then data (the system's listing order is its own).
std::vector<ZipEntry> Sorted(std::vector<ZipEntry> v) {
  // Data is the second key because one archive may hold two entries of one name: "same.log" with
  // "first" then sorts before "same.log" with "second", whichever was packed first.
  std::sort(v.begin(), v.end(), [](const ZipEntry& a, const ZipEntry& b) {
    return std::tie(a.name, a.data) < std::tie(b.name, b.data);
  });
  return v;
}

// One row of the table. `build` is a plain function pointer, so its lambdas can capture nothing
// and get the folder as an argument. The order of `expected` does not matter, as both sides are
// sorted before they are compared.
struct PackCase {
  const char* what;
  // Builds the layout under `root` and returns the folders to pack; the archive is root/"a.zip".
  std::vector<std::string> (*build)(const std::string& root);
  std::vector<ZipEntry> expected;
};

std::vector<PackCase> PackCases() {
  return {
      {"files directly inside each folder, nothing from sub-folders, names without folders",
       [](const std::string& root) {
         WriteFile(root + "/one/a.log", "alpha");
         WriteFile(root + "/one/sub/deep.log", "deep");
         WriteFile(root + "/two/b.txt", std::string(100000, 'b'));
         return std::vector<std::string>{root + "/one", root + "/two"};
       },
       {{"a.log", "alpha"}, {"b.txt", std::string(100000, 'b')}}},
      {"two files of one name in two folders give two entries",
       [](const std::string& root) {
         WriteFile(root + "/one/same.log", "first");
         WriteFile(root + "/two/same.log", "second");
         return std::vector<std::string>{root + "/one", root + "/two"};
       },
       {{"same.log", "first"}, {"same.log", "second"}}},
      {"a missing folder and an empty file",
       [](const std::string& root) {
         WriteFile(root + "/one/empty.log", "");
         // The missing folder comes first, so packing has to go on past it to reach the file in
         // the second one.
         return std::vector<std::string>{root + "/missing", root + "/one"};
       },
       {{"empty.log", ""}}},
      {"links are not followed: neither to a file elsewhere nor to a folder; a FIFO is skipped",
       [](const std::string& root) {
         WriteFile(root + "/secret.txt", "not a log");
         WriteFile(root + "/one/real.log", "real");
         fs::create_symlink(root + "/secret.txt", root + "/one/link.log");
         // This link leads back to the folder that holds "one", so following it would go round in
         // a circle.
         fs::create_directory_symlink(root, root + "/one/up");
         // Opening a FIFO for reading normally blocks until a writer comes, and there is none
         // here: code that tried to pack it would hang.
         mkfifo((root + "/one/pipe").c_str(), 0600);
         return std::vector<std::string>{root + "/one"};
       },
       {{"real.log", "real"}}},
      {"the archive is never packed, also when a folder is the archive's own",
       [](const std::string& root) {
         WriteFile(root + "/here.log", "here");
         // Through the link the archive is also reachable as root/alias/a.zip, so comparing path
         // texts would not recognise it. A folder passed in may itself be a link, which is why
         // here.log is expected twice; links are left out only as entries inside a folder.
         fs::create_directory_symlink(root, root + "/alias");
         return std::vector<std::string>{root, root + "/alias"};
       },
       {{"here.log", "here"}, {"here.log", "here"}}},
      {"no folder at all still gives an (empty) archive", [](const std::string&) { return std::vector<std::string>{}; },
       {}},
  };
}

TEST(PackLogArchive, HoldsTheRegularFilesOfEachFolder) {
  for (const PackCase& c : PackCases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::vector<std::string> folders = c.build(dir.path());
    const std::string archive = dir / "a.zip";
    std::vector<logupload::PackedEntry> packed;
    ASSERT_TRUE(logupload::PackLogArchive(archive, folders, &packed));
    const std::vector<ZipEntry> entries = ReadZip(archive);
    EXPECT_EQ(Sorted(entries), Sorted(c.expected));
    // The optional list reports one item for each entry written, and two files of the same name
    // count as two.
    EXPECT_EQ(packed.size(), entries.size());
    for (const ZipEntry& e : entries) EXPECT_EQ(e.method, Z_DEFLATED) << e.name;
  }
}

TEST(PackLogArchive, FailsWithoutLeavingAnArchiveWhenItCannotBeCreated) {
  TempDir dir;
  WriteFile(dir / "logs/a.log", "a");
  // The archive's parent folder does not exist. Packing has to fail and must not create that
  // folder on the way.
  EXPECT_FALSE(logupload::PackLogArchive(dir / "no-such-folder/a.zip", {dir / "logs"}));
  EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

TEST(PackLogArchive, ArchiveNameIsTheMillisecondsSinceStart) {
  const std::string name = logupload::ArchiveFileName();
  ASSERT_GT(name.size(), 4u);
  EXPECT_EQ(name.substr(name.size() - 4), ".zip");
  // The first character that is no digit must be the dot of ".zip": in "12345.zip" that is
  // position 5, which is 9 - 4.
  EXPECT_EQ(name.find_first_not_of("0123456789"), name.size() - 4) << name;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const long long ms = std::stoll(name);
  // The clock is read after the name was made, so the name can't be ahead of it. The lower bound
  // drops the part below a second: at 50.700 s the values 40001 to 50700 pass.
  EXPECT_LE(ms, static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
  EXPECT_GT(ms, static_cast<long long>(now.tv_sec) * 1000 - 10000);
}

// The exchange: the three folders of this run's configuration folder, the class list's stand-in
// receiving WM_UPLOAD_LOG.
class UploadLogTest : public ::testing::Test {
 protected:
  // Starts each test from known folders. Archives of earlier tests have to go, because a failed
  // transfer leaves one behind and ArchivesLeft would count it.
  void SetUp() override {
    Backend().Reset();
    Backend().ClearRequests();
    SetUpSession(Backend().LoginToken());
    ResetPathsForTesting();
    logs_ = WideToUtf8(GetLogsInteractDir());
    // Cuts the last path component, which works only while logs_ has no slash at its end.
    obs_ = logs_.substr(0, logs_.rfind('/'));
    WriteLog(kLogModule, "UploadLogTest", __LINE__, 4, "upload test");  // this run's log file exists
    // Only these two folders are emptied. logs_ stays as it is, since it holds the log file just
    // written.
    fs::remove_all(obs_ + "/logs");
    fs::remove_all(obs_ + "/crashes");
    for (const auto& e : fs::directory_iterator(obs_)) {
      if (e.path().extension() == ".zip") fs::remove(e.path());
    }
    WriteFile(logs_ + "/upload-test.log", "interact");
    WriteFile(obs_ + "/logs/obs.txt", "obs");
    WriteFile(obs_ + "/logs/old/older.txt", "older");
    WriteFile(obs_ + "/crashes/crash.txt", "crash");
  }

  // Runs the upload and returns the one record posted (null when none was).
  std::unique_ptr<UploadLogResult> Upload() {
    // The receiver has to exist before Act runs, so that the posted result finds a window.
    Receiver list(kMeetingListWndClass);
    UploadLogReq(RequestContext::FromGlobalData()).Act();
    // When nothing is posted the wait runs to its limit, and the caller gets null.
    PumpUntil([&] { return !list.messages.empty(); }, 1000);
    if (list.messages.empty()) return nullptr;
    return list.Single<UploadLogResult>(WM_UPLOAD_LOG);
  }

  std::vector<std::string> ArchivesLeft() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(obs_)) {
      if (e.path().extension() == ".zip") names.push_back(e.path().filename().string());
    }
    return names;
  }

  std::string logs_, obs_;
};

TEST_F(UploadLogTest, TheBackEndReceivesTheArchiveAndTheClassListItsAddress) {
  std::unique_ptr<UploadLogResult> r = Upload();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->code, 0);
  EXPECT_EQ(r->url, "https://files.olvex.example/uploads/1-unnamed.zip");
  EXPECT_TRUE(ArchivesLeft().empty()) << "the archive is deleted after the answer";

  const ReceivedRequest req = LastRequest();
  EXPECT_EQ(req.path, "/ov-vms/vms/asset/file");
  // A header that is absent becomes an empty string and fails the comparison instead of reading an
  // empty optional.
  EXPECT_EQ(req.Header("Authtype").value_or(""), "webc");
  EXPECT_EQ(req.Header("Remote-Host").value_or(""), SampleData::kTenant);
  // The three folders' files (this run's own log file among them), nothing from "logs/old/".
  std::map<std::string, std::string> entries;
  // A map keeps one entry per name, which is enough as the names looked up differ. Indexing a
  // missing name gives empty data and so fails the comparison; the checks for absence use count,
  // which adds nothing.
  for (ZipEntry& e : ReadZip(Backend().stateDir() + "/uploads/1-unnamed.zip")) entries[e.name] = e.data;
  EXPECT_EQ(entries["upload-test.log"], "interact");
  EXPECT_EQ(entries["obs.txt"], "obs");
  EXPECT_EQ(entries["crash.txt"], "crash");
  EXPECT_TRUE(entries.count(fs::path(GetLogFilePath()).filename().string())) << "the open log file";
  EXPECT_FALSE(entries.count("older.txt"));
  EXPECT_FALSE(entries.count("old"));
}

TEST_F(UploadLogTest, EveryAnsweredReplyIsPostedAndDeletesTheArchive) {
  // Only a numeric code is taken over: 0 and 211 pass through, while the string "0" gives -1 but
  // still keeps its address. A body that is no JSON gives -1 and no address.
  const struct {
    const char* reply;
    int code;
    const char* url;
  } cases[] = {
      {R"({"code":0,"data":"D"})", 0, "D"},
      {R"({"code":"0","data":"D"})", -1, "D"},
      {"<html>busy</html>", -1, ""},
      {R"({"code":211,"message":"登录已失效"})", 211, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Backend().Reset();
    Backend().Script("POST", "/ov-vms/vms/asset/file", ScriptedReply::Json(200, c.reply));
    std::unique_ptr<UploadLogResult> r = Upload();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, c.code);
    EXPECT_EQ(r->url, c.url);
    // An error code is still an answer, so the archive goes in these cases too.
    EXPECT_TRUE(ArchivesLeft().empty());
  }
}

// A reply that can't be read also gives -1; what sets a broken transfer apart is the kept archive
// and the line in the log.
TEST_F(UploadLogTest, AFailedTransferKeepsTheArchiveAndIsReportedAsMinusOne) {
  Backend().Script("POST", "/ov-vms/vms/asset/file", BrokenTransfer());
  std::unique_ptr<UploadLogResult> r = Upload();
  ASSERT_NE(r, nullptr) << "the user hears of the failure";
  EXPECT_EQ(r->code, -1);
  EXPECT_TRUE(r->url.empty());
  const std::vector<std::string> left = ArchivesLeft();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].find_first_not_of("0123456789"), left[0].size() - 4) << left[0];
  bool hasCrash = false;
  for (const ZipEntry& e : ReadZip(obs_ + "/" + left[0])) hasCrash = hasCrash || e == ZipEntry{"crash.txt", "crash"};
  EXPECT_TRUE(hasCrash);
  EXPECT_NE(ReadLog().find("UploadLogReq::Act, error for http post failed! nRet = "), std::string::npos);
}

TEST_F(UploadLogTest, NoArchiveMeansNothingHappens) {
  // The archive's folder is a file: the archive cannot be created.
  const std::string saved = obs_ + ".saved";
  fs::rename(obs_, saved);
  WriteFile(obs_, "a file where the folder was");
  EXPECT_EQ(Upload(), nullptr);
  // A folder cannot be renamed over a regular file, so the file has to go first. The real folder
  // must be back before the next test uses it.
  fs::remove(obs_);
  fs::rename(saved, obs_);
  EXPECT_TRUE(Backend().Requests().empty());
}

}  // namespace
