// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 MORVIL authors
#include "tests/hardening/harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>

#include "formats/phonebook/phonebook.h"
#include "tests/transfers/fixtures.h"

namespace morvil::hardening {

namespace fs = std::filesystem;
using testing::WriteBytes;

// Lists one level only and keys each entry by its bare file name, so the map's order does not
// depend on the order of the listing. Whatever is not a regular file is kept with empty bytes and
// its modification time.
Snapshot TakeSnapshot(const fs::path& dir) {
  Snapshot snapshot;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Zeroed so that an entry whose stat fails has mode 0: it counts as not regular and is
    // recorded with no bytes and time 0.
    struct stat st {};
    ::stat(entry.path().c_str(), &st);
    // Reading a FIFO would wait for a writer.
    snapshot[entry.path().filename().string()] = {
        S_ISREG(st.st_mode) ? testing::ReadBytes(entry.path()) : Bytes{},
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
  }
  return snapshot;
}

// The first pass finds what was removed (-) or changed (~), the second what was added (+). With a
// and b before, then a changed b and a new c after, the result is " -a ~b +c"; equal snapshots
// give an empty string.
std::string Differences(const Snapshot& before, const Snapshot& after) {
  std::string names;
  for (const auto& [name, state] : before) {
    const auto it = after.find(name);
    if (it == after.end()) {
      names += " -" + name;
    } else if (!(it->second == state)) {
      names += " ~" + name;
    }
  }
  for (const auto& [name, state] : after) {
    if (!before.count(name)) names += " +" + name;
  }
  return names;
}

namespace {

Phonebook5Values Contact(int i) {
  Phonebook5Values v{};
  v[kV5Societe1] = "SOCIETE " + std::to_string(i);
  v[kV5Nom] = testing::A("Hélène ") + std::to_string(i);
  v[kV5Ville] = "PARIS";
  v[kV5Postal] = "75002";
  // Even records have a fax number and odd ones an empty field, so two records or more cover both
  // cases.
  v[kV5Telecopie] = i % 2 == 0 ? "01 42 60 12 35" : "";
  v[kV5Notes] = testing::A("Livraison le mardi, sonner deux fois.");
  return v;
}

// The writers take only a path, so the bytes go through a file that is read back before the local
// directory is destroyed.
Bytes BytesOf(void (*write)(const fs::path&, int), int records) {
  testing::TempDir dir;
  write(dir / "f", records);
  return testing::ReadBytes(dir / "f");
}

}  // namespace

void WriteSmallPhonebook(const fs::path& path, int records) {
  std::vector<Phonebook5Values> all;
  for (int i = 0; i < records; ++i) all.push_back(Contact(i));
  testing::WritePhonebook5(path, all);
}

void WriteSmallDbf(const fs::path& path, int records) {
  std::vector<std::vector<AnsiString>> rows;
  for (int i = 0; i < records; ++i) {
    rows.push_back({"Martin " + std::to_string(i), testing::A("Hélène"), "Lyon"});
  }
  testing::WriteDbf(path, {{"NOM", 'C', 30}, {"PRENOM", 'C', 20}, {"VILLE", 'C', 25}}, rows);
}

// "Nom" is field 1, "Prénom" field 2, "Ville" field 3.
void WriteSmallSettings(const fs::path& path) {
  // Each pair is a caption's position counted from 0 and a source field counted from 1: {8, 3}
  // puts the third field, VILLE, under the ninth caption.
  testing::WriteSettings(path, {{2, 1}, {1, 2}, {8, 3}});
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string WriteSmallSource(const fs::path& dir, SourceKind kind) {
  switch (kind) {
    case SourceKind::kPhonebook:
      WriteSmallPhonebook(dir / "src.DAN", 3);
      for (const char* side : {"CRT", "ADR", "I01", "I02", "GRP"}) {
        // Ten copies of the extension's first letter: src.CRT holds ten C's, while I01 and I02
        // hold the same bytes.
        WriteBytes(dir / (std::string("src.") + side), Bytes(10, side[0]));
      }
      return "src.DAN";
    case SourceKind::kDbase:
      WriteSmallDbf(dir / "src.DBF", 3);
      WriteBytes(dir / "src.DBT", Bytes(512, 0));
      WriteBytes(dir / "src.cpg", TextBytes("850"));
      return "src.DBF";
    case SourceKind::kVcard:
      // The records differ on purpose in shape: a bare name, an accented name with an address, and
      // an organisation without N whose comma is escaped as vCard text requires.
      WriteBytes(dir / "src.vcf",
                 TextBytes("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Martin\r\nN:Martin;;;;\r\n"
                           "END:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Hélène Durand\r\n"
                           "N:Durand;Hélène;;;\r\nADR:;;1 rue Neuve;Lyon;;69001;\r\n"
                           "END:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Société Lenoir\r\n"
                           "ORG:Société Lenoir et fils\\, matériaux de construction\r\n"
                           "TEL;TYPE=fax:01 42 60 12 35\r\n"
                           "END:VCARD\r\n"));
      return "src.vcf";
    case SourceKind::kCsv:
      // A header line and three records; the quotes keep the comma of "Lenoir, fils" inside one
      // cell.
      WriteBytes(dir / "src.csv", TextBytes("Nom,Prénom,Ville\r\nMartin,Hélène,Lyon\r\n"
                                            "Durand,Paul,Nantes\r\n\"Lenoir, fils\",Anne,"
                                            "Saint-Rémy-de-Provence-sur-Durance-le-Haut\r\n"));
      return "src.csv";
  }
  return {};
}

std::string UsualOutputName(SinkKind sink) {
  switch (sink) {
    case SinkKind::kPhonebook:
      return "src.DAN";
    case SinkKind::kDbase:
    case SinkKind::kWinPhone:
      return "src.DBF";
    case SinkKind::kVcard:
      return "src.vcf";
    case SinkKind::kCsv:
      return "src.csv";
  }
  return {};
}

void WritePreviousOutput(const fs::path& main, SinkKind sink) {
  WriteBytes(main, Bytes(9, 'o'));
  if (sink != SinkKind::kPhonebook) return;
  for (const char* side : {".CRT", ".ADR", ".I01", ".I02", ".GRP"}) {
    // A fresh copy for each side file, because replace_extension changes the path in place. The
    // sides keep their dot here, so the fill letter is side[1].
    fs::path path = main;
    WriteBytes(path.replace_extension(side), Bytes(4, side[1]));
  }
}

Bytes SmallPhonebookBytes(int records) { return BytesOf(WriteSmallPhonebook, records); }

Bytes SmallDbfBytes(int records) { return BytesOf(WriteSmallDbf, records); }

std::string CliProgram() { return MORVIL_CLI; }

std::string CliTestHooksProgram() {
#ifdef MORVIL_CLI_TESTHOOKS
  return MORVIL_CLI_TESTHOOKS;
#else
  return {};
#endif
}

namespace {

// A file that cannot be opened gives an empty string, as when the child stopped before creating
// its streams.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const fs::path& cwd,
                 const std::vector<std::pair<std::string, std::string>>& env) {
  // These pointers borrow from argv, which must name the program first; execv needs the null
  // pointer at the end.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string out = (streams_ / "out").string();
  const std::string err = (streams_ / "err").string();
  // If fork fails, pid_ is -1 and Finish() returns a default Outcome, with status -1 and signal 0.
  pid_ = ::fork();
  if (pid_ == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The streams are opened before chdir, so their paths resolve from the parent's directory. A
    // failed setup ends with 127, like a failed execv, and _exit keeps the child from flushing
    // stdio buffers copied from the parent.
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 ||
        ::chdir(cwd.c_str()) != 0) {
      ::_exit(127);
    }
    // The child starts with the default action of every signal, as a shell
    // would give it.
    std::signal(SIGXFSZ, SIG_DFL);
    // Set in the child alone, so runs started side by side do not see each other's variables;
    // execv then passes them on.
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
}

Process::~Process() {
  // A test that stopped early must not wait for a program that never ends.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  // Reaps the killed child. streams_ is destroyed only after this body, so Finish() can still read
  // from it.
  if (pid_ > 0) (void)Finish();
}

// Only the first call waits and reads the streams; a later one returns a default Outcome.
Outcome Process::Finish() {
  Outcome outcome;
  if (pid_ <= 0) return outcome;
  int status = 0;
  // A signal caught by the test process can interrupt the wait, which is then taken up again.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the process number may be given to another process; clearing it stops Signal()
  // and the destructor from reaching that one.
  pid_ = -1;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = Slurp(streams_ / "out");
  outcome.err = Slurp(streams_ / "err");
  return outcome;
}

void Process::Signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

bool WaitForTemporaryFile(const fs::path& dir, std::uintmax_t bytes) {
  for (int i = 0; i < 1000; ++i) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::error_code ec;
      // The file may vanish between the listing and the size query. file_size then returns the
      // largest value, which would pass the comparison, so ec is tested after it.
      if (entry.path().filename().string().find(".morvil-") != std::string::npos &&
          entry.file_size(ec) >= bytes && !ec) {
        return true;
      }
    }
    ::usleep(10000);
  }
  return false;
}

Outcome RunProgram(const std::vector<std::string>& argv, const fs::path& cwd,
                   const std::vector<std::pair<std::string, std::string>>& env) {
  Process process(argv, cwd, env);
  return process.Finish();
}

}  // namespace morvil::hardening
