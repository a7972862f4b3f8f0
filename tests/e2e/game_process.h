// Runs the game binary with arguments and a console script; collects its output lines.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orv::test {

struct ProcessResult {
  // Stays -1 when the shell could not be started or did not exit normally.
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout
  std::string errors;              // stderr
};

// The process id keeps parallel test processes apart. Within one process the same name gives the
// same directory, with its old files still in it.
inline std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("orv-e2e-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs `env ORVANTA_BINARY args < script` through the shell.
inline ProcessResult RunGame(const std::string& args, const std::string& script,
                             const std::string& env = "") {
  // Every call uses the "run" directory and deletes it at the end, so calls in one process must
  // not overlap and tests need other names for their own files.
  const auto dir = TempDir("run");
  const auto in = dir / "script.txt";
  const auto err = dir / "stderr.txt";
  // The temporary stream closes at the end of this statement, so the script is complete before the
  // game reads it.
  std::ofstream(in) << script;
  // The shell splits and unquotes args, which is how a test can pass '' as an empty value.
  const std::string cmd =
      env + " " + ORVANTA_BINARY + " " + args + " < " + in.string() + " 2> " + err.string();
  ProcessResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string line;
  for (int c; (c = std::fgetc(p)) != EOF;) {
    if (c == '\n') {
      r.lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // pclose waits for the process to end, so the stderr file is complete when it is read below.
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(err);
  r.errors.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove_all(dir);
  return r;
}

}  // namespace orv::test
