// The folders of src/ depend one way: each folder includes only folders of a lower layer, and the
// folders of one layer (the subsystems) include each other without a circle. The layers are read
// from the table of docs/layers.md, so that the page a newcomer reads is the rule the build checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace tsumiki {
namespace {

// folder -> its layer. A file directly under src/ (main.cpp) belongs to the folder "main".
using FolderLayers = std::map<std::string, int>;

// The rows of the page's table: "| 3 | `party`, `battle` | ... |" puts each name quoted in the
// second column in the layer of the first; "`main.cpp`" is the folder "main".
FolderLayers ReadLayerTable(std::istream& page) {
  FolderLayers layers;
  std::string line;
  while (std::getline(page, line)) {
    if (line.size() < 3 || line[0] != '|') continue;
    std::size_t second = line.find('|', 1);
    std::size_t third = second == std::string::npos ? second : line.find('|', second + 1);
    if (third == std::string::npos) continue;
    std::string number = line.substr(1, second - 1);
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    if (number.empty() ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::string folders = line.substr(second + 1, third - second - 1);
    for (std::size_t open = folders.find('`'); open != std::string::npos; open = folders.find('`', open)) {
      std::size_t close = folders.find('`', open + 1);
      if (close == std::string::npos) break;
      std::string name = folders.substr(open + 1, close - open - 1);
      layers[name == "main.cpp" ? "main" : name] = std::stoi(number);
      open = close + 1;
    }
  }
  return layers;
}

// folder -> folder it includes -> number of include lines.
using FolderGraph = std::map<std::string, std::map<std::string, int>>;

// The folder named by a line `#include "folder/..."`, or empty for any other line.
std::string IncludedFolder(const std::string& line) {
  const std::string directive = "#include \"";
  if (line.rfind(directive, 0) != 0) return {};
  std::size_t slash = line.find('/', directive.size());
  std::size_t quote = line.find('"', directive.size());
  if (slash == std::string::npos || (quote != std::string::npos && quote < slash)) return {};
  return line.substr(directive.size(), slash - directive.size());
}

FolderGraph ReadFolderGraph(const std::filesystem::path& source) {
  FolderGraph graph;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
    std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::filesystem::path relative = entry.path().lexically_relative(source);
    std::string folder =
        std::distance(relative.begin(), relative.end()) > 1 ? relative.begin()->string() : "main";
    graph[folder];
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::string included = IncludedFolder(line);
      if (!included.empty() && included != folder) ++graph[folder][included];
    }
  }
  return graph;
}

std::string Describe(const FolderGraph& graph) {
  std::ostringstream out;
  for (const auto& [folder, includes] : graph) {
    out << folder << " ->";
    for (const auto& [included, count] : includes)
      out << ' ' << included << " (" << count << ")";
    out << '\n';
  }
  return out.str();
}

// Every way the graph breaks the layers: a folder without a layer, an include of a higher layer,
// and each circle among folders (once, from its smallest folder name).
std::vector<std::string> LayerProblems(const FolderGraph& graph, FolderLayers layerOf) {
  std::vector<std::string> problems;
  for (const auto& [folder, includes] : graph) {
    if (!layerOf.contains(folder)) problems.push_back(folder + " has no layer");
    for (const auto& [included, count] : includes) {
      if (!layerOf.contains(included)) {
        problems.push_back(folder + " includes " + included + ", which has no layer");
      } else if (layerOf.contains(folder) && layerOf[included] > layerOf[folder]) {
        problems.push_back(folder + " includes " + included + " of a higher layer");
      }
    }
  }
  // A circle is a path from a folder back to itself; the search from each start reports the
  // circles whose smallest folder is that start.
  std::set<std::string> reported;
  for (const auto& start : graph) {
    std::vector<std::string> path = {start.first};
    std::vector<std::map<std::string, int>::const_iterator> next;
    auto includesOf = [&](const std::string& folder) -> const std::map<std::string, int>& {
      static const std::map<std::string, int> kNone;
      auto found = graph.find(folder);
      return found == graph.end() ? kNone : found->second;
    };
    next.push_back(includesOf(start.first).begin());
    while (!path.empty()) {
      const auto& includes = includesOf(path.back());
      if (next.back() == includes.end()) {
        path.pop_back();
        next.pop_back();
        continue;
      }
      std::string to = (next.back()++)->first;
      if (to == start.first) {
        std::string circle;
        for (const std::string& folder : path)
          circle += folder + " -> ";
        circle += to;
        if (reported.insert(circle).second) problems.push_back("circle: " + circle);
      } else if (to > start.first && std::find(path.begin(), path.end(), to) == path.end()) {
        path.push_back(to);
        next.push_back(includesOf(to).begin());
      }
    }
  }
  return problems;
}

// Catches: a subsystem, record or shared header that includes upward (records including a
// subsystem, a subsystem including app) or two folders that include each other.
TEST(FolderLayers, SourceTreeIncludesOnlyDownwardAndWithoutCircles) {
  std::filesystem::path root(TSUMIKI_SOURCE_DIR);
  std::ifstream page(root / "docs" / "layers.md");
  FolderLayers layers = ReadLayerTable(page);
  ASSERT_TRUE(layers.contains("records") && layers.contains("kit")) << "no layer table in docs/layers.md";
  FolderGraph graph = ReadFolderGraph(root / "src");
  ASSERT_TRUE(graph.contains("records")) << "no src/records read from " << TSUMIKI_SOURCE_DIR;
  std::vector<std::string> problems = LayerProblems(graph, layers);
  std::string all;
  for (const std::string& problem : problems)
    all += problem + '\n';
  EXPECT_TRUE(problems.empty()) << all << "the folder graph:\n" << Describe(graph);
}

// Catches: a checker that lets an upward include, a circle or a folder without a layer through,
// or that complains about a graph that keeps to the layers.
TEST(FolderLayers, CheckerNamesEachKindOfFault) {
  struct Case {
    const char* what;
    FolderGraph graph;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"downward includes and a one-way include between subsystems",
       {{"battle", {{"party", 2}, {"records", 1}}}, {"party", {{"common", 1}}}, {"app", {{"battle", 1}}}},
       {}},
      {"records including a subsystem",
       {{"records", {{"battle", 1}}}, {"battle", {}}},
       {"records includes battle of a higher layer"}},
      {"two subsystems including each other",
       {{"battle", {{"party", 1}}}, {"party", {{"battle", 1}}}},
       {"circle: battle -> party -> battle"}},
      {"a circle through three subsystems",
       {{"field", {{"party", 1}}}, {"party", {{"battle", 1}}}, {"battle", {{"field", 1}}}},
       {"circle: battle -> field -> party -> battle"}},
      {"a folder that no layer names", {{"extras", {{"kit", 1}}}, {"kit", {}}}, {"extras has no layer"}},
      {"an include of a folder that no layer names",
       {{"app", {{"extras", 1}}}},
       {"app includes extras, which has no layer"}},
  };
  const FolderLayers layers = {{"kit", 0},    {"records", 1}, {"common", 2}, {"party", 3},
                               {"battle", 3}, {"field", 3},   {"app", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayerProblems(c.graph, layers), c.expected);
  }
}

// Catches: a table reader that misses a folder of a row, takes a row's notes for folders or reads
// rows that are not layers (the heading, the rule under it, the prose around the table).
TEST(FolderLayers, TableReaderTakesEachQuotedFolderOfALayerRow) {
  std::istringstream page(
      "# Layers\n\nText with `quoted` words.\n\n| Layer | Folders | What |\n|---|---|---|\n"
      "| 0 | `kit` | The kit: `SDL` is only here. |\n| 3 | `party`, `battle` | Rules. |\n"
      "| 7 | `main.cpp` | The program. |\n");
  FolderLayers expected = {{"kit", 0}, {"party", 3}, {"battle", 3}, {"main", 7}};
  EXPECT_EQ(ReadLayerTable(page), expected);
}

// Catches: a reader that counts system headers, includes within the folder itself or a commented
// out include, or that puts a file directly under src/ in no folder.
TEST(FolderLayers, ReaderCountsQuotedIncludesOfOtherFolders) {
  testing::TempGameFolder source;
  source.WriteBytes("battle\\board.cpp",
                    "#include \"battle/board.h\"\n#include <vector>\n#include \"records/board.h\"\n"
                    "#include \"records/game.h\"\n// #include \"app/main_loop.h\"\n#include \"local.h\"\n");
  source.WriteBytes("battle\\board.h", "#include \"kit/kit.h\"\n");
  source.WriteBytes("main.cpp", "#include \"player/player.h\"\n");
  source.WriteBytes("notes.txt", "#include \"app/main_loop.h\"\n");
  FolderGraph expected = {{"battle", {{"kit", 1}, {"records", 2}}}, {"main", {{"player", 1}}}};
  EXPECT_EQ(ReadFolderGraph(source.Path()), expected) << Describe(ReadFolderGraph(source.Path()));
}

}  // namespace
}  // namespace tsumiki
