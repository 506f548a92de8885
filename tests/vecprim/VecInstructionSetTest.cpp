// Each level's code uses only the instruction sets of its level: the library is
// disassembled and every object file is checked against what its level allows. No object
// uses VEX (AVX) encodings or 256-bit registers, the AVX level included.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

// Mnemonics are listed in the AT&T spelling that objdump prints by default, hence the
// size-suffixed variants of fisttp.
const std::set<std::string> kSse3 = {"lddqu", "movddup", "movshdup", "movsldup", "addsubps", "addsubpd",
                                     "haddps", "haddpd",  "hsubps",   "hsubpd",   "fisttp",   "fisttpl",
                                     "fisttpll", "fisttps"};
const std::set<std::string> kSsse3 = {"palignr", "pshufb", "phaddw",   "phaddd",   "phaddsw", "phsubw",
                                      "phsubd",  "phsubsw", "pmaddubsw", "pmulhrsw", "psignb", "psignw",
                                      "psignd",  "pabsb",  "pabsw",    "pabsd"};
const std::set<std::string> kSse41 = {
    "pmovsxbw", "pmovsxbd", "pmovsxbq", "pmovsxwd", "pmovsxwq", "pmovsxdq", "pmovzxbw", "pmovzxbd", "pmovzxbq",
    "pmovzxwd", "pmovzxwq", "pmovzxdq", "blendps",  "blendpd",  "blendvps", "blendvpd", "pblendw",  "pblendvb",
    "ptest",    "roundps",  "roundss",  "roundpd",  "roundsd",  "dpps",     "dppd",     "insertps", "extractps",
    "pextrb",   "pextrd",   "pextrq",   "pinsrb",   "pinsrd",   "pinsrq",   "pmaxsb",   "pmaxsd",   "pmaxuw",
    "pmaxud",   "pminsb",   "pminsd",   "pminuw",   "pminud",   "pmuldq",   "pmulld",   "packusdw", "pcmpeqq",
    "phminposuw", "mpsadbw", "movntdqa"};
// Unlike the other three sets, this one is forbidden in every object, whatever level its name
// gives.
const std::set<std::string> kSse42AndLater = {"pcmpgtq", "crc32b", "crc32w", "crc32l", "crc32q", "pcmpestri",
                                              "pcmpestrm", "pcmpistri", "pcmpistrm", "popcnt", "lzcnt", "tzcnt",
                                              "andn", "shlx", "shrx", "sarx", "bzhi", "pdep", "pext", "mulx"};

bool EndsWith(const std::string& s, const std::string& tail) {
  // The length test comes first because the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The highest level whose instructions an object may use, from the level its file name
// ends in (VecArraySse3.cpp, stats_sse3.cpp, ...); other files: the x86-64 baseline.
int AllowedLevel(std::string object) {
  // The cast matters: passing tolower a negative char is undefined. Lowering the case lets
  // VecArraySse3.cpp.o and stats_sse3.cpp.o match the same tail.
  for (char& c : object) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Must precede the SSE3 test, since "ssse3.cpp.o" also ends in "sse3.cpp.o". In the other order
  // the SSSE3 object would get level 2 and its palignr would be reported.
  if (EndsWith(object, "ssse3.cpp.o")) return 3;
  if (EndsWith(object, "sse3.cpp.o")) return 2;
  if (EndsWith(object, "sse41.cpp.o")) return 4;
  if (EndsWith(object, "avx.cpp.o")) return 4; // the AVX level: nothing beyond SSE4.1
  return 1;
}

// Reads the listing line by line, remembers the current object, reduces each instruction to its
// mnemonic and collects those above the object's level. Only after that does it judge, so one run
// reports every offender.
TEST(VecInstructionSet, EveryLevelUsesOnlyItsOwnInstructions) {
  // Without the raw bytes the mnemonic directly follows the address and tab. Error output is
  // discarded, so a failure shows only through the exit status checked at pclose.
  const std::string command = std::string("objdump -d --no-show-raw-insn '") + ZU_VECPRIM_ARCHIVE + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string object;
  std::map<std::string, int> instructions;
  std::map<std::string, std::set<std::string>> offending, used;
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::string s(line);
    // A header such as "VecArraySse3.cpp.o:     file format ..." opens each archive member; the
    // text before the colon becomes the key for the instructions that follow.
    const size_t fmt = s.find(":     file format");
    if (fmt != std::string::npos) {
      object = s.substr(0, fmt);
      continue;
    }
    // Instruction lines look like "  1f:" followed by a tab. Symbol labels end in a colon and a
    // line break, so they are skipped here.
    const size_t tab = s.find(":\t");
    if (tab == std::string::npos || object.empty()) continue;
    std::string rest = s.substr(tab + 2);
    const size_t end = rest.find_first_of(" \t\n");
    std::string mnemonic = rest.substr(0, end);
    // objdump prints these prefixes as separate words. "rep stos" must be counted as stos, or a
    // forbidden instruction behind a prefix would escape the sets.
    if (mnemonic == "rep" || mnemonic == "lock" || mnemonic == "data16" || mnemonic == "cs" || mnemonic == "ds" ||
        mnemonic == "notrack" || mnemonic == "bnd") {
      const size_t next = rest.find_first_not_of(" \t", end);
      // A prefix printed alone on its line has no mnemonic to judge.
      if (next == std::string::npos) continue;
      mnemonic = rest.substr(next, rest.find_first_of(" \t\n", next) - next);
    }
    if (mnemonic.empty()) continue;
    ++instructions[object];
    if (mnemonic == "lddqu" || mnemonic == "palignr") used[object].insert(mnemonic);
    const int allowed = AllowedLevel(object);
    // VEX forms begin with v, while verr and verw are ordinary system instructions with the same
    // first letter. The register names are searched for in the operands as a second sign.
    const bool vex = (mnemonic[0] == 'v' && mnemonic != "verr" && mnemonic != "verw") ||
                     rest.find("%ymm") != std::string::npos || rest.find("%zmm") != std::string::npos;
    // For example, pshufb in the SSE3 object: allowed is 2, which is below 3, so it is reported.
    // In the SSSE3 object allowed is 3 and it passes.
    if (vex || kSse42AndLater.count(mnemonic) || (allowed < 4 && kSse41.count(mnemonic)) ||
        (allowed < 3 && kSsse3.count(mnemonic)) || (allowed < 2 && kSse3.count(mnemonic)))
      offending[object].insert(mnemonic);
  }
  // Comes before any verdict, because a failed or empty listing would contain no offender and look
  // like success.
  ASSERT_EQ(pclose(pipe), 0) << "objdump failed on " << ZU_VECPRIM_ARCHIVE;
  // The level files are all there and were disassembled.
  for (const char* level : {"VecArrayGeneric", "VecArraySse2", "VecArraySse3", "VecArraySsse3", "VecArraySse41",
                            "VecArrayAvx"}) {
    bool found = false;
    // More than 100 instructions are required so that an object with hardly any code cannot
    // satisfy the check. The appended ".cpp.o" ties the match to the end of the file's base name.
    for (const auto& [name, count] : instructions)
      if (name.find(std::string(level) + ".cpp.o") != std::string::npos && count > 100) found = true;
    EXPECT_TRUE(found) << level;
  }
  for (const auto& [name, set] : offending) {
    std::string list;
    for (const std::string& m : set) list += " " + m;
    ADD_FAILURE() << name << " uses instructions beyond its level:" << list;
  }
  EXPECT_TRUE(offending.empty());
  // The targets are in force: the SSE3 code uses LDDQU, the SSSE3 code PALIGNR.
  bool lddqu = false, palignr = false;
  for (const auto& [name, set] : used) {
    // "VecArraySse3" does not occur within "VecArraySsse3", so this search cannot pick up the
    // SSSE3 object by mistake.
    if (name.find("VecArraySse3.cpp.o") != std::string::npos && set.count("lddqu")) lddqu = true;
    if (name.find("VecArraySsse3.cpp.o") != std::string::npos && set.count("palignr")) palignr = true;
  }
  EXPECT_TRUE(lddqu);
  EXPECT_TRUE(palignr);
}

} // namespace
