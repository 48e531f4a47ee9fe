// Another process for the tests: takes the lock NAME beside PATH, says
// "held", and keeps it until its standard input ends. With --exit it only
// ends, for a process number that is no longer in use.
#include <chrono>
#include <cstdio>
#include <string>

#include "common/failure.h"
#include "common/file_system.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--exit") return 0;
  if (argc != 3) return 2;
  try {
    auto lock = vestrel::system_file_system().lock_beside(argv[1], argv[2], std::chrono::seconds(5));
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
  } catch (const vestrel::Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.describe().c_str());
    return 1;
  }
}
