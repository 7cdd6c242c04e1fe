// How the reading of tindlebay-text scales with the length of a line: the real
// program, in one run, fed one line of 100 MB without a line break, one of a tenth of
// that, and 100 MB of short lines. Reading is linear when the long line costs about
// what the same bytes in short lines cost, and ten times what its tenth costs (a
// search from the buffer's start after every read made it 240 s).
//
//   ./tindlebay-bench-text [megabytes]      (default 100)
//
// Times are the program's CPU time (user + system), the smallest of three runs, so a
// loaded machine disturbs them little. Exits 1 when the long line costs more than
// twice the short lines or more than twenty times its tenth.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

/// Writes bytes bytes of lines lineBytes long (line break included) to path; a
/// lineBytes of 0 makes one line without a line break.
void writeInput(const std::string& path, long bytes, long lineBytes) {
    std::ofstream file(path, std::ios::binary);
    std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = lineBytes > 0 && (i + 1) % lineBytes == 0 ? '\n' : static_cast<char>('a' + i % 26);
    for (long written = 0; written < bytes; written += static_cast<long>(block.size()))
        file.write(block.data(), static_cast<std::streamsize>(std::min<long>(block.size(), bytes - written)));
}

/// CPU seconds tindlebay-text spends on input (standard output thrown away); a
/// negative value when it did not exit with status 0.
double cpuSeconds(const std::string& input) {
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(input.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        execl(TINDLEBAY_TEXT_PROGRAM, "tindlebay-text", "--nosound", "--seed", "1", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double bestOfThree(const std::string& input) {
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const double seconds = cpuSeconds(input);
        if (seconds < 0) {
            std::fprintf(stderr, "tindlebay-text failed on %s\n", input.c_str());
            std::exit(2);
        }
        best = std::min(best, seconds);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    if (megabytes < 10) {
        std::fprintf(stderr, "usage: tindlebay-bench-text [megabytes, at least 10]\n");
        return 2;
    }
    char pattern[] = "/tmp/tindlebay-bench-text-XXXXXX";
    if (!mkdtemp(pattern))
        return 2;
    const std::string folder = pattern;
    const long bytes = megabytes << 20;
    const std::string longLine = folder + "/long-line";
    const std::string tenthLine = folder + "/tenth-line";
    const std::string shortLines = folder + "/short-lines";
    writeInput(longLine, bytes, 0);
    writeInput(tenthLine, bytes / 10, 0);
    writeInput(shortLines, bytes, 64);

    const double longSeconds = bestOfThree(longLine);
    const double tenthSeconds = bestOfThree(tenthLine);
    const double shortSeconds = bestOfThree(shortLines);
    for (const std::string& file : {longLine, tenthLine, shortLines})
        std::remove(file.c_str());
    rmdir(folder.c_str());

    const double againstShort = longSeconds / shortSeconds;
    const double againstTenth = longSeconds / tenthSeconds;
    std::printf("one line of %ld MB:        %7.3f s CPU\n", megabytes, longSeconds);
    std::printf("one line of %ld MB:        %7.3f s CPU\n", megabytes / 10, tenthSeconds);
    std::printf("%ld MB of 64-byte lines:   %7.3f s CPU\n", megabytes, shortSeconds);
    std::printf("long line / short lines: %.2f (linear: about 1 or below)\n", againstShort);
    std::printf("long line / its tenth:   %.1f (linear: about 10; quadratic: 100)\n", againstTenth);
    return againstShort <= 2.0 && againstTenth <= 20.0 ? 0 : 1;
}
