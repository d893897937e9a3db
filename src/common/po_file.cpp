#include "common/po_file.h"

#include <fcntl.h>
#include <gettext-po.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdlib>
#include <filesystem>

namespace tsumiki {
namespace {

// libgettextpo reports through callbacks that carry no pointer of their own, so the read under
// way is found here; it is set only for the span of one po_file_read on this thread.
struct ReadUnderWay {
  std::vector<PoProblem>* problems = nullptr;
  std::jmp_buf fatal;
};
thread_local ReadUnderWay* underWay = nullptr;

int LineOf(std::size_t line) {
  return line == static_cast<std::size_t>(-1) || line > 1'000'000'000 ? 0 : static_cast<int>(line);
}

// The library's text on one line: a multi-line report is joined, its last line end dropped.
std::string OneLine(const char* text) {
  std::string line = text ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
    line.pop_back();
  for (char& c : line)
    if (c == '\n') c = ' ';
  return line;
}

void Record(int severity, const char* filename, std::size_t line, std::size_t column, const char* text) {
  if (underWay == nullptr) return;
  PoProblem problem;
  problem.error = severity != PO_SEVERITY_WARNING;
  // A problem without a file (the library's own summary) has no place in the file either.
  bool placed = filename != nullptr && LineOf(line) > 0;
  problem.line = placed ? LineOf(line) : 0;
  problem.column = placed ? LineOf(column) : 0;
  problem.what = OneLine(text);
  underWay->problems->push_back(std::move(problem));
}

void OnProblem(int severity, po_message_t, const char* filename, std::size_t line, std::size_t column, int,
               const char* text) {
  Record(severity, filename, line, column, text);
  // The library must not be returned to after a fatal error: the read is abandoned.
  if (severity == PO_SEVERITY_FATAL_ERROR && underWay != nullptr) std::longjmp(underWay->fatal, 1);
}

void OnProblemPair(int severity, po_message_t, const char* filename1, std::size_t line1, std::size_t column1,
                   int, const char* text1, po_message_t, const char* filename2, std::size_t line2,
                   std::size_t, int, const char* text2) {
  // One problem about two places (a message defined twice): told at the first, with the second.
  std::string what = OneLine(text1);
  if (filename2 != nullptr && LineOf(line2) > 0) {
    what += " (" + OneLine(text2) + " at line " + std::to_string(LineOf(line2)) + ")";
  }
  Record(severity, filename1, line1, column1, what.c_str());
  if (severity == PO_SEVERITY_FATAL_ERROR && underWay != nullptr) std::longjmp(underWay->fatal, 1);
}

// Only plain values live in these frames, as a longjmp out of the library requires.
po_file_t ReadGuarded(const char* path, ReadUnderWay& read) {
  const po_xerror_handler handler = {OnProblem, OnProblemPair};
  underWay = &read;
  po_file_t file = nullptr;
  if (setjmp(read.fatal) == 0) file = po_file_read(path, &handler);
  underWay = nullptr;
  return file;
}

bool WriteGuarded(po_file_t file, const char* path, ReadUnderWay& write) {
  const po_xerror_handler handler = {OnProblem, OnProblemPair};
  underWay = &write;
  bool finished = false;
  if (setjmp(write.fatal) == 0) {
    po_file_write(file, path, &handler);
    finished = true;
  }
  underWay = nullptr;
  return finished;
}

// The bytes as a file libgettextpo can open by name: an in-memory file where the system has
// them, else a temporary file. Removed when done.
class NamedBytes {
 public:
  explicit NamedBytes(std::string_view bytes) {
#ifdef __EMSCRIPTEN__
    // The web build's C library has no in-memory files; its temporary files are in memory.
    fd_ = -1;
#else
    fd_ = memfd_create("tsumiki-po", MFD_CLOEXEC);
#endif
    if (fd_ >= 0) {
      path_ = "/proc/self/fd/" + std::to_string(fd_);
      if (!WriteAll(bytes) || access(path_.c_str(), R_OK) != 0) Close();
    }
    if (fd_ < 0) {
      std::error_code ec;
      std::string pattern = (std::filesystem::temp_directory_path(ec) / "tsumiki-po-XXXXXX").string();
      fd_ = mkstemp(pattern.data());
      if (fd_ >= 0) {
        path_ = pattern;
        temporary_ = true;
        if (!WriteAll(bytes)) Close();
      }
    }
  }
  ~NamedBytes() {
    Close();
  }
  NamedBytes(const NamedBytes&) = delete;
  NamedBytes& operator=(const NamedBytes&) = delete;

  bool Ok() const {
    return fd_ >= 0;
  }
  const char* Path() const {
    return path_.c_str();
  }
  // What the file holds now, written by whoever opened it by its name.
  std::string Contents() const {
    std::string contents;
    char buffer[65536];
    for (off_t at = 0;;) {
      ssize_t got = pread(fd_, buffer, sizeof buffer, at);
      if (got <= 0) return contents;
      contents.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
  }

 private:
  bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t written = write(fd_, bytes.data(), bytes.size());
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }
  void Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    if (temporary_) unlink(path_.c_str());
    temporary_ = false;
  }

  int fd_ = -1;
  bool temporary_ = false;
  std::string path_;
};

std::string Text(const char* text) {
  return text ? text : "";
}

// The lines of the file's msgid keywords, in order. libgettextpo tells no entry where it stands in
// the .po file, and in a file it read without errors every live entry, header included, begins
// its msgid on a line of its own with that keyword ("#~ msgid" is an obsolete one).
std::vector<int> MsgidLines(std::string_view bytes) {
  std::vector<int> lines;
  int line = 1;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(at, end - at);
    std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      text.remove_prefix(first);
      if (text.size() > 5 && text.substr(0, 5) == "msgid" &&
          (text[5] == ' ' || text[5] == '\t' || text[5] == '"'))
        lines.push_back(line);
    }
    ++line;
    at = end + 1;
  }
  return lines;
}

std::string CharsetOf(po_file_t file) {
  const char* header = po_file_domain_header(file, nullptr);
  if (header == nullptr) return {};
  char* type = po_header_field(header, "Content-Type");
  if (type == nullptr) return {};
  std::string value = type;
  std::free(type);
  std::size_t at = value.find("charset=");
  if (at == std::string::npos) return {};
  value = value.substr(at + 8);
  std::size_t end = value.find_first_of(" ;\t\r\n");
  return end == std::string::npos ? value : value.substr(0, end);
}

}  // namespace

// libgettextpo 0.21 keeps a few strings of every file it reads (flag lists, tokens after a syntax
// error) past po_file_free; the leak checker of the sanitizer build is told they are its own.
#if defined(__SANITIZE_ADDRESS__)
#define TSUMIKI_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TSUMIKI_LEAK_CHECKED 1
#endif
#endif
#ifdef TSUMIKI_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgettextpo\n";
}
#endif

bool PoFile::Broken() const {
  if (!read) return true;
  for (const PoProblem& problem : problems)
    if (problem.error) return true;
  return false;
}

PoFile ReadPoFile(std::string_view bytes) {
  PoFile result;
  NamedBytes named(bytes);
  if (!named.Ok()) {
    result.problems.push_back(
        {true, 0, 0, "cannot be handed to libgettextpo (no in-memory or temporary file)"});
    return result;
  }
  ReadUnderWay read;
  read.problems = &result.problems;
  po_file_t file = ReadGuarded(named.Path(), read);
  if (file == nullptr) {
    if (result.problems.empty()) result.problems.push_back({true, 0, 0, "cannot be read by libgettextpo"});
    return result;
  }
  result.read = true;

  const char* const* domains = po_file_domains(file);
  int domainCount = 0;
  for (const char* const* d = domains; d != nullptr && *d != nullptr; ++d)
    ++domainCount;
  if (domainCount > 1) {
    result.problems.push_back(
        {true, 0, 0, "holds " + std::to_string(domainCount) + " domains; the game reads one"});
  }
  result.charset = CharsetOf(file);

  std::vector<int> lines = MsgidLines(bytes);
  std::size_t live = 0;
  po_message_iterator_t iterator = po_message_iterator(file, nullptr);
  while (po_message_t message = po_next_message(iterator)) {
    PoEntry entry;
    entry.obsolete = po_message_is_obsolete(message) != 0;
    int line = 0;
    if (!entry.obsolete && live < lines.size()) line = lines[live];
    if (!entry.obsolete) ++live;
    const char* context = po_message_msgctxt(message);
    entry.hasContext = context != nullptr;
    entry.context = Text(context);
    entry.original = Text(po_message_msgid(message));
    // The header entry: an empty msgid without context.
    if (entry.original.empty() && !entry.hasContext) continue;
    entry.translation = Text(po_message_msgstr(message));
    entry.fuzzy = po_message_is_fuzzy(message) != 0;
    entry.plural = po_message_msgid_plural(message) != nullptr;
    entry.line = line;
    result.entries.push_back(std::move(entry));
  }
  po_message_iterator_free(iterator);
  // Lines were told by counting; a file whose count differs gives its entries no line at all.
  if (live != lines.size()) {
    for (PoEntry& entry : result.entries)
      entry.line = 0;
  }
  po_file_free(file);
  return result;
}

bool WritePoTemplate(const std::vector<PoTemplateEntry>& entries, std::string& text, std::string& why) {
  NamedBytes named("");
  if (!named.Ok()) {
    why = "no in-memory or temporary file to write to";
    return false;
  }
  po_file_t file = po_file_create();
  po_message_iterator_t iterator = po_message_iterator(file, nullptr);
  po_message_t header = po_message_create();
  po_message_set_msgid(header, "");
  po_message_set_msgstr(header,
                        "Project-Id-Version: \n"
                        "Language: \n"
                        "MIME-Version: 1.0\n"
                        "Content-Type: text/plain; charset=UTF-8\n"
                        "Content-Transfer-Encoding: 8bit\n");
  po_message_insert(iterator, header);
  for (const PoTemplateEntry& entry : entries) {
    po_message_t message = po_message_create();
    po_message_set_msgid(message, entry.original.c_str());
    po_message_set_msgstr(message, "");
    if (!entry.note.empty()) {
      std::string note = entry.note;
      if (note.back() != '\n') note += '\n';
      po_message_set_extracted_comments(message, note.c_str());
    }
    for (const PoReference& reference : entry.references) {
      po_message_add_filepos(
          message, reference.file.c_str(),
          reference.line > 0 ? static_cast<std::size_t>(reference.line) : static_cast<std::size_t>(-1));
    }
    po_message_insert(iterator, message);
  }
  po_message_iterator_free(iterator);
  std::vector<PoProblem> problems;
  ReadUnderWay write;
  write.problems = &problems;
  bool finished = WriteGuarded(file, named.Path(), write);
  po_file_free(file);
  for (const PoProblem& problem : problems) {
    if (problem.error) {
      why = problem.what;
      return false;
    }
  }
  if (!finished) {
    why = "libgettextpo gave up writing the catalogue";
    return false;
  }
  text = named.Contents();
  return true;
}

}  // namespace tsumiki
