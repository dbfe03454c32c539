// Times whole runs of the program on generated data files: the largest that it accepts (2000
// sites, 499 variables) and a typical one (25 sites, 10 variables). Reports wall time and peak
// memory; fails when a run does not end normally. Times are reported, never judged: the figures
// belong in the README.
//
//   veldrim_benchmark PROGRAM [--runs N] [--keep DIR]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Deterministic normal deviates from the raw engine output (the standard distributions are not
// the same on every library).
class Deviates {
  public:
    explicit Deviates(std::uint32_t seed) : engine_(seed) {}
    // The engine gives 0 to 4294967295; adding a half keeps the result strictly between 0 and 1
    // (the smallest is about 1.2e-10), so the logarithm in normal() stays finite.
    double uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
    // Box-Muller transform, using two uniform draws for one deviate. With the smallest u the root
    // is about 6.8, which bounds the size of the result.
    double normal() {
        // Separate statements fix which draw becomes u and which v; inside one expression the
        // order of the two calls would be unspecified.
        double u = uniform();
        double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

  private:
    std::mt19937 engine_;
};

// Writes five significant digits with a decimal point whatever the locale: 20.08554 becomes
// 20.086.
void append_number(std::string& out, double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 5);
    out.append(buf, r.ptr);
}

// Positive log-normal site levels, 5 % sampling and 2 % analytical spread, about one outlying
// analysis in 200 and one sample in 20 whose two analyses agree.
std::string make_data(int sites, int variables, std::uint32_t seed) {
    // Every random choice comes from this one sequence, so an added, dropped or moved draw changes
    // all the data after it.
    Deviates d(seed);
    std::string text;
    for (int j = 1; j <= variables; ++j) {
        text += 'V';
        text += std::to_string(j);
        text += ',';
    }
    // The comma after the last name matters: the intake takes the number of commas less one as the
    // number of variables.
    text += "Site,\n";
    std::vector<double> level(static_cast<std::size_t>(variables));
    std::vector<double> sample(static_cast<std::size_t>(variables));
    std::vector<bool> agree(static_cast<std::size_t>(variables));
    for (int i = 1; i <= sites; ++i) {
        for (auto& l : level) l = std::exp(3.0 + d.normal());
        // Two samples of two analyses make the four rows that the intake expects per site, and all
        // four end in the same site number.
        for (int s = 0; s < 2; ++s) {
            for (std::size_t j = 0; j < level.size(); ++j) {
                // A deviate never exceeds about 6.8 in size, so the factor stays between 0.66 and
                // 1.34 and the value positive, as its logarithm needs.
                sample[j] = level[j] * (1.0 + 0.05 * d.normal());
                agree[j] = d.uniform() < 0.05;
            }
            // Lives outside the analysis loop so that the second row can copy values from the
            // first.
            std::vector<double> analysis1(level.size());
            for (int a = 0; a < 2; ++a) {
                for (std::size_t j = 0; j < level.size(); ++j) {
                    double v = sample[j] * (1.0 + 0.02 * d.normal());
                    if (d.uniform() < 0.005) v *= 3.0;
                    if (a == 0) analysis1[j] = v;
                    // Comes after the outlier step, so an agreeing pair repeats even a tripled
                    // value. The draws for the replaced value are still made.
                    if (a == 1 && agree[j]) v = analysis1[j];
                    append_number(text, std::fabs(v));
                    text += ',';
                }
                text += std::to_string(i);
                text += '\n';
            }
        }
    }
    return text;
}

struct Measure {
    double seconds;
    long peak_kib;
    int status;
};

Measure run_once(const std::string& program, const fs::path& dir, const std::string& data_name) {
    fs::path answers = dir / "answers.txt";
    // Replies in the order of the dialogue: file name, coverage factor 2, confidence level 95,
    // then an empty line for the pause after the counts. The temporary stream closes the file
    // before the fork.
    std::ofstream(answers) << data_name << "\n2\n95\n\n";
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        // Must precede the open of answers.txt, a relative name, and it makes the program write
        // its work files and reports in this folder. The child leaves by _exit so that output
        // buffered in the parent before the fork is not written twice.
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        int in = ::open("answers.txt", O_RDONLY);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(in, 0);
        ::dup2(null, 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // wait4 fills this for the one child, so the peak of an earlier, larger run does not carry
    // over.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A program ended by a signal has no exit status and counts as -1, which main treats as a
    // failed run.
    return {seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [--runs N] [--keep DIR]\n", argv[0]);
        return 2;
    }
    // Made absolute because the child changes folder before it starts the program.
    std::string program = fs::absolute(argv[1]).string();
    int runs = 3;
    std::string keep;
    // Options are taken in pairs with their values; a last argument without a partner is not
    // looked at.
    for (int k = 2; k + 1 < argc; k += 2) {
        std::string opt = argv[k];
        if (opt == "--runs")
            runs = std::max(1, std::atoi(argv[k + 1]));
        else if (opt == "--keep")
            keep = argv[k + 1];
    }
    // The process number keeps benchmarks running at the same time out of each other's folder.
    fs::path dir = keep.empty()
                       ? fs::temp_directory_path() / ("veldrim-bench-" + std::to_string(::getpid()))
                       : fs::path(keep);
    fs::create_directories(dir);

    struct Case {
        const char* title;
        int sites;
        int variables;
    };
    bool ok = true;
    std::printf("%-28s %10s %10s %12s\n", "data file", "best s", "median s", "peak MiB");
    for (Case c : {Case{"largest (2000 x 499)", 2000, 499}, Case{"typical (25 x 10)", 25, 10}}) {
        std::string name = "bench-";
        name += std::to_string(c.sites);
        name += 'x';
        name += std::to_string(c.variables);
        name += ".csv";
        // The fixed seed gives the same file on every invocation, so times can be compared.
        std::ofstream(dir / name, std::ios::binary) << make_data(c.sites, c.variables, 20261221u);
        std::vector<double> times;
        long peak = 0;
        for (int r = 0; r < runs; ++r) {
            Measure m = run_once(program, dir, name);
            if (m.status != 0) {
                std::fprintf(stderr, "%s: the program ended with status %d\n", c.title, m.status);
                ok = false;
            }
            times.push_back(m.seconds);
            peak = std::max(peak, m.peak_kib);
        }
        std::sort(times.begin(), times.end());
        // With 3 runs the median is the second time; with an even number, such as 4, it is the
        // upper of the middle two.
        std::printf("%-28s %10.3f %10.3f %12.1f\n", c.title, times.front(), times[times.size() / 2],
                    static_cast<double>(peak) / 1024.0);
    }
    // A folder named with --keep stays, with its data files and the program's output.
    if (keep.empty()) fs::remove_all(dir);
    return ok ? 0 : 1;
}
