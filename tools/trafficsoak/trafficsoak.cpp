// trafficsoak: checks that the city traffic flows, from the "traffic" lines
// of a ride trace. Either runs the game itself (and samples its memory):
//   trafficsoak --game PATH [--frames N] [--seed S] [--trace FILE]
// or checks a trace written before (no memory figures):
//   trafficsoak --check FILE
// Checks: live agents within their caps; every car and bicycle that stays in
// the window moves at least 5 m in every 30 s unless another agent or the
// rider is within 6 m in front of it for most of that time; no agent on a
// building cell or below the ground; no NaN; memory flat after the first
// minute. Prints the figures; exit 0 when every check holds, 1 when one
// fails, 2 on bad arguments or an unreadable trace.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Sample {
  double t;
  float x, z, y, yaw;
  int code;
};

struct Agent {
  std::string kind;
  std::vector<Sample> samples;
};

struct Other {
  long long id;
  float x, z;
};

// Half the length of each kind, front to centre, metres.
float HalfLength(const std::string& kind) { return kind == "car" ? 2.1f : kind == "bicycle" ? 0.9f : 0.3f; }

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Game time of the last complete line of the trace.
double LastTime(const std::string& file) {
  std::ifstream in(file, std::ios::ate);
  if (!in) return -1;
  const std::streamoff size = in.tellg();
  const std::streamoff from = std::max<std::streamoff>(0, size - 65536);
  in.seekg(from);
  std::string line, last;
  std::getline(in, line);  // maybe a partial line
  while (std::getline(in, line))
    if (!line.empty() && line.back() == '}') last = line;
  if (last.empty()) return -1;
  try {
    return nlohmann::json::parse(last).value("t", -1.0);
  } catch (...) {
    return -1;
  }
}

bool Finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

constexpr const char* kUsage = "usage: trafficsoak --game PATH [--frames N] [--seed S] [--trace FILE] | --check FILE";

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage << "\n";
    return 0;
  }
  std::string game, trace = "traffic_soak.jsonl", check;
  long frames = 36000;
  std::string seed = "1";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--game" && value(game)) continue;
    if (a == "--trace" && value(trace)) continue;
    if (a == "--check" && value(check)) continue;
    if (a == "--seed" && value(seed)) continue;
    if (a == "--frames" && value(v) && (frames = std::atol(v.c_str())) > 0) continue;
    std::cerr << "trafficsoak: cannot use '" << a << "' (trafficsoak --help shows the usage)\n";
    return 2;
  }
  if (game.empty() == check.empty()) {
    std::cerr << "trafficsoak: give either --game or --check\n";
    return 2;
  }
  // Memory by game time, sampled while the game runs.
  std::vector<std::pair<double, long>> rss;
  if (!game.empty()) {
    check = trace;
    std::remove(trace.c_str());
    const std::string framesText = std::to_string(frames);
    const pid_t pid = fork();
    if (pid == 0) {
      // The game's own log would bury the figures.
      if (FILE* null = std::fopen("/dev/null", "w")) {
        dup2(fileno(null), 1);
        dup2(fileno(null), 2);
      }
      const std::string dataDir = trace + ".data";
      execl(game.c_str(), game.c_str(), "--ride", "--headless", "--fast", "--frames", framesText.c_str(), "--seed",
            seed.c_str(), "--trace", trace.c_str(), "--data-dir", dataDir.c_str(), "--set", "ride.rider_parked=true",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) {
      std::cerr << "trafficsoak: could not start " << game << "\n";
      return 2;
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      const long kb = RssKb(pid);
      const double t = LastTime(trace);
      if (kb > 0 && t >= 0) rss.emplace_back(t, kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "trafficsoak: the game ended with status " << status << "\n";
      return 1;
    }
  }

  std::ifstream in(check);
  if (!in) {
    std::cerr << "trafficsoak: cannot read " << check << "\n";
    return 2;
  }
  std::map<long long, Agent> agents;
  std::map<double, std::vector<Other>> others;  // everyone (and the rider, id -1) by time
  int lines = 0, capBreaks = 0, nans = 0, offStreets = 0, belowGround = 0;
  int maxCars = 0, maxBikes = 0, maxPeople = 0;
  long long spawned = 0, released = 0;
  int ragdolls = 0;
  std::string line;
  while (std::getline(in, line)) {
    nlohmann::json d;
    try {
      d = nlohmann::json::parse(line);
    } catch (...) {
      continue;
    }
    if (d.value("event", "") != "traffic") continue;
    ++lines;
    const double t = d.value("t", 0.0);
    const int cars = d.value("cars", 0), bikes = d.value("bicycles", 0), people = d.value("pedestrians", 0);
    maxCars = std::max(maxCars, cars);
    maxBikes = std::max(maxBikes, bikes);
    maxPeople = std::max(maxPeople, people);
    if (cars > d.value("maxCars", 0) || bikes > d.value("maxBicycles", 0) || people > d.value("maxPedestrians", 0))
      ++capBreaks;
    spawned = d.value("spawned", 0LL);
    released = d.value("released", 0LL);
    ragdolls = std::max(ragdolls, d.value("ragdolls", 0));
    std::vector<Other>& here = others[t];
    if (d.contains("rider") && Finite(d["rider"][0]) && Finite(d["rider"][1]))
      here.push_back({-1, d["rider"][0].get<float>(), d["rider"][1].get<float>()});
    for (const auto& a : d["agents"]) {
      bool ok = a.is_array() && a.size() >= 7;
      for (size_t k = 2; ok && k < 6; ++k) ok = Finite(a[k]);
      if (!ok) {
        ++nans;
        continue;
      }
      const long long id = a[0].get<long long>();
      Agent& ag = agents[id];
      ag.kind = a[1].get<std::string>();
      const Sample s{t, a[2].get<float>(), a[3].get<float>(), a[4].get<float>(), a[5].get<float>(), a[6].get<int>()};
      ag.samples.push_back(s);
      here.push_back({id, s.x, s.z});
      const bool street = s.code == 2 || s.code == 3 || s.code == 4 || s.code == 8 || s.code == -2;
      if (!street) ++offStreets;
      if (s.y < -0.25f) ++belowGround;
    }
  }
  if (lines == 0) {
    std::cerr << "trafficsoak: no traffic lines in " << check << "\n";
    return 2;
  }
  // Flow: every window of 30 s an agent is seen throughout.
  auto blocked = [&](long long id, const Agent& ag, const Sample& s) {
    const float yaw = s.yaw * 3.14159265f / 180.0f;
    const float fx = std::sin(yaw), fz = std::cos(yaw);
    for (const Other& o : others[s.t]) {
      if (o.id == id) continue;
      const float dx = o.x - s.x, dz = o.z - s.z;
      const float dist = std::sqrt(dx * dx + dz * dz);
      if (dist <= 0) continue;
      const float along = (dx * fx + dz * fz);
      const float side = std::fabs(dx * fz - dz * fx);
      // In front of its nose, within 6 m, and not off to the side (the other's half length allowed).
      if (along > 0 && along - HalfLength(ag.kind) < 6.0f + 2.1f && side < 3.5f) return true;
    }
    return false;
  };
  int windows = 0, stuck = 0, excused = 0;
  std::set<long long> stuckIds;
  for (const auto& [id, ag] : agents) {
    if (ag.kind == "human") continue;
    const auto& s = ag.samples;
    for (size_t j = 0; j + 1 < s.size(); ++j) {
      // The sample 30 s on, with no gap (the agent stayed in the window).
      size_t k = j;
      while (k + 1 < s.size() && s[k + 1].t - s[j].t <= 30.0 + 1e-6 && s[k + 1].t - s[k].t < 1.5) ++k;
      if (s[k].t - s[j].t < 30.0 - 1e-6) continue;
      ++windows;
      float moved = 0;
      for (size_t m = j; m <= k; ++m) moved = std::max(moved, std::hypot(s[m].x - s[j].x, s[m].z - s[j].z));
      if (moved >= 5.0f) continue;
      int near = 0;
      for (size_t m = j; m <= k; ++m) near += blocked(id, ag, s[m]);
      if (near * 2 >= static_cast<int>(k - j + 1)) {
        ++excused;
      } else {
        ++stuck;
        stuckIds.insert(id);
      }
    }
  }
  long rssAtMinute = -1, rssMax = -1, rssEnd = -1;
  for (const auto& [t, kb] : rss) {
    if (t >= 60 && rssAtMinute < 0) rssAtMinute = kb;
    if (t >= 60) rssMax = std::max(rssMax, kb);
    rssEnd = kb;
  }
  const bool memoryFlat = rss.empty() || rssAtMinute < 0 || rssMax - rssAtMinute <= 4096 + rssAtMinute / 20;

  std::printf("traffic lines %d (game seconds), agents seen %zu, spawned %lld, released %lld, ragdolls %d\n", lines,
              agents.size(), spawned, released, ragdolls);
  std::printf("most live: cars %d, bicycles %d, pedestrians %d; lines over a cap %d\n", maxCars, maxBikes, maxPeople,
              capBreaks);
  std::printf("30 s windows of cars and bicycles %d: moved >= 5 m %d, held up by someone ahead %d, stuck %d (%zu agents)\n",
              windows, windows - stuck - excused, excused, stuck, stuckIds.size());
  std::printf("samples off the streets %d, below the ground %d, not finite %d\n", offStreets, belowGround, nans);
  if (!rss.empty())
    std::printf("memory: at 60 s %ld kB, highest after %ld kB, at the end %ld kB (%s)\n", rssAtMinute, rssMax, rssEnd,
                memoryFlat ? "flat" : "growing");
  const bool ok = capBreaks == 0 && stuck == 0 && offStreets == 0 && belowGround == 0 && nans == 0 && memoryFlat;
  std::printf("%s\n", ok ? "traffic flows" : "TRAFFIC CHECK FAILED");
  return ok ? 0 : 1;
}
