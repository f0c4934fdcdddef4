// The IM benchmark's own side: a teacher's client (the program's: CTim builds each message's
// JSON from its text and sends it with the IM library linked into the program) and a student's
// client (a second copy of the library, loaded from its own file, as another program's) whose
// receive callback reads each message as CTim reads it. Both talk to the broker named by
// OLVEX_IM_BROKER.
//
// Usage: bench_im STATE_DIR GROUP MODE N
//   payloads    writes the N payloads as the library carries them over the broker, one a line
//               (what the broker's own tools send in the reference)
//   throughput  sends N messages at once and waits for the last to arrive:
//               {"wall": ms, "cpu": ms} from the first send to the last arrival
//   latency     sends N messages one after the other, each when the previous arrived:
//               {"latencies": [ms, ...]} from each send to its arrival
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "chat/TIM.h"
#include "sdk/im/ImWire.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kAppId = 1400000001;
constexpr const char* kTeacher = "u-100001";
constexpr const char* kStudent = "u-100002";
constexpr auto kBound = std::chrono::seconds(60);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

std::u16string MessageText(int i) { return u"第 " + Utf8ToWide(std::to_string(i)) + u" 条消息 [微笑] ok"; }

// Completions and arrivals, counted on the libraries' threads.
struct Counts {
  std::mutex m;
  std::condition_variable cv;
  int done = 0, failed = 0, received = 0;
  std::string group;
  std::vector<Clock::time_point> arrivals;

  static void OnResult(int32_t code, const char*, const char*, const void* ud) {
    auto* c = static_cast<Counts*>(const_cast<void*>(ud));
    std::lock_guard<std::mutex> lock(c->m);
    ++c->done;
    if (code != TIM_SUCC && code != TIM_ERR_GROUP_EXISTS && code != TIM_ERR_ALREADY_MEMBER) ++c->failed;
    c->cv.notify_all();
  }
  static void OnMessage(const char* json, const void* ud) {
    auto* c = static_cast<Counts*>(const_cast<void*>(ud));
    const auto now = Clock::now();
    const size_t n = CTim::ParseRecvMsgs(json, c->group).size();
    std::lock_guard<std::mutex> lock(c->m);
    for (size_t i = 0; i < n; ++i) c->arrivals.push_back(now);
    c->received += static_cast<int>(n);
    c->cv.notify_all();
  }
  // Waits until `done` completions and `received` arrivals; false on time-out or a failure.
  bool Wait(int wantDone, int wantReceived) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, kBound, [&] { return failed > 0 || (done >= wantDone && received >= wantReceived); }) &&
           failed == 0;
  }
};

std::string Signature(const std::string& stateDir, const std::string& user) {
  std::ifstream in(stateDir + "/im-users.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, sig;
    if (std::getline(fields, id, '\t') && std::getline(fields, sig, '\t') && id == user) return sig;
  }
  return "";
}

// The student's client: its own copy of the library.
struct StudentLib {
  void* handle = nullptr;
  template <typename F>
  F* Fn(const char* name) {
    return reinterpret_cast<F*>(dlsym(handle, name));
  }
};

bool Fail(const char* what) {
  std::fprintf(stderr, "bench_im: %s\n", what);
  return false;
}

int Failed(const char* what) {
  Fail(what);
  return 1;
}

bool Enter(Counts& c, int (*login)(const char*, const char*, TIMCommCallback, const void*),
           int (*create)(const char*, TIMCommCallback, const void*),
           int (*join)(const char*, const char*, TIMCommCallback, const void*), const std::string& user,
           const std::string& sig, const std::string& group) {
  const std::string createJson = "{\"create_group_param_group_id\":\"" + group + "\"}";
  if (login(user.c_str(), sig.c_str(), &Counts::OnResult, &c) != 0 || !c.Wait(1, 0)) return Fail("login");
  if (create(createJson.c_str(), &Counts::OnResult, &c) != 0 || !c.Wait(2, 0)) return Fail("group create");
  if (join(group.c_str(), "", &Counts::OnResult, &c) != 0 || !c.Wait(3, 0)) return Fail("group join");
  std::lock_guard<std::mutex> lock(c.m);
  c.done = 0;
  return true;
}

int Run(const std::string& stateDir, const std::string& group, const std::string& mode, int n) {
  CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  g->m_nImSdkAppId = kAppId;
  g->m_strImGroupId = group;
  if (mode == "payloads") {
    for (int i = 0; i < n; ++i) {
      auto payload = olvex::im::BuildPayload(CTim::BuildMsgJson(MessageText(i)), "王老师");
      if (!payload) return 1;
      std::printf("%s\n", payload->c_str());
    }
    return 0;
  }

  // The student's copy of the library, from a file of its own.
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) return 1;
  const std::string copy = stateDir + "/student-" + std::to_string(getpid()) + ".so";
  std::filesystem::copy_file(std::filesystem::path(exe).parent_path() / "libolvex_imsdk.so", copy,
                             std::filesystem::copy_options::overwrite_existing);
  StudentLib s;
  s.handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  std::filesystem::remove(copy);
  if (s.handle == nullptr) return Failed(dlerror());

  Counts teacher, student;
  teacher.group = student.group = group;
  const std::string folder = stateDir + "/student-sdk";
  const std::string config = "{\"sdk_config_log_file_path\":\"" + folder + "\",\"sdk_config_config_file_path\":\"" +
                             folder + "\"}";
  if (s.Fn<decltype(TIMInit)>("TIMInit")(kAppId, config.c_str()) != 0) return 1;
  if (!Singleton<CTim>::GetInstance()->Init()) return 1;
  if (!Enter(teacher, &TIMLogin, &TIMGroupCreate, &TIMGroupJoin, kTeacher, Signature(stateDir, kTeacher), group) ||
      !Enter(student, s.Fn<decltype(TIMLogin)>("TIMLogin"), s.Fn<decltype(TIMGroupCreate)>("TIMGroupCreate"),
             s.Fn<decltype(TIMGroupJoin)>("TIMGroupJoin"), kStudent, Signature(stateDir, kStudent), group)) {
    return 1;
  }
  s.Fn<decltype(TIMAddRecvNewMsgCallback)>("TIMAddRecvNewMsgCallback")(&Counts::OnMessage, &student);

  CTim* tim = Singleton<CTim>::GetInstance();
  int code = 0;
  if (mode == "throughput") {
    const double cpu0 = CpuMs();
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
      if (tim->SendNewMsg(MessageText(i), &Counts::OnResult, &teacher) != 0) return Failed("send");
    }
    const bool sent = teacher.Wait(n, 0);
    const bool arrived = student.Wait(0, n);
    const auto t1 = Clock::now();
    if (!sent || !arrived) return Failed("not every message arrived in time");
    std::printf("{\"wall\": %.3f, \"cpu\": %.3f}\n", Ms(t1 - t0), CpuMs() - cpu0);
  } else if (mode == "latency") {
    std::string out;
    for (int i = 0; i < n; ++i) {
      const auto t0 = Clock::now();
      if (tim->SendNewMsg(MessageText(i), &Counts::OnResult, &teacher) != 0) return 1;
      if (!student.Wait(0, i + 1)) return Failed("a message did not arrive in time");
      Clock::time_point arrived;
      {
        std::lock_guard<std::mutex> lock(student.m);
        arrived = student.arrivals[i];
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s%.4f", i ? "," : "", Ms(arrived - t0));
      out += buf;
    }
    teacher.Wait(n, 0);
    std::printf("{\"latencies\": [%s]}\n", out.c_str());
  } else {
    code = 2;
  }
  s.Fn<decltype(TIMUninit)>("TIMUninit")();
  Singleton<CTim>::DestroyInstance();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_im STATE_DIR GROUP payloads|throughput|latency N\n");
    return 2;
  }
  return Run(argv[1], argv[2], argv[3], std::atoi(argv[4]));
}
