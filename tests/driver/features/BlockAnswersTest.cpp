// Definite-length blocks whose data hold "#", quotes or newlines come back whole over a raw
// socket, through every reader of blocks (screen dump, upload, the raw read), and the queries
// after them still answer their own values.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "driver/api/Orvix.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/emulator/ScpiEmulator.h"

namespace Morvane::Orvix {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds a definite-length block: "#", the count of length digits, the length, then the data. For
// "ab#\n" (4 bytes) that is "#14ab#\n"; for the 262144-byte noise the header is "#6262144".
std::string Block(const std::string& data) {
  const std::string length = std::to_string(data.size());
  return "#" + std::to_string(length.size()) + length + data;
}

// Copies the bytes as they are, zero bytes included, so a comparison with the case data sees every
// byte.
std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Reads in binary mode so that newlines and other bytes the upload wrote come back unchanged.
std::string FileText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct BlockCase {
  const char* name;
  std::string data;
};

std::vector<BlockCase> Cases() {
  // A fixed seed gives the same noise on every run. Masking with 0xFF lets each byte fall anywhere
  // in 0 to 255, so "#", quotes and newlines all occur.
  std::mt19937 random(48);
  std::string noise(256 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  return {
      {"a # before the first newline", "x#\nyz"},
      {"a whole block header in the data", "#13\nabcdef\n"},
      {"a # just before a newline", "ab#\n"},
      {"a quote", "\""},
      {"#1", "#1"},
      {"a newline and a quote", "\n\""},
      {"256 KiB of random bytes", noise},
  };
}

class BlockAnswersTest : public ::testing::Test {
 protected:
  Morvane::Test::ScratchDirectory scratch{"orvix_block_answers"};
  Morvane::Test::ScpiEmulator emulator{"Morvane Technologies,71422B,SN0001,1.0"};
};

TEST_F(BlockAnswersTest, EveryReaderOfBlocksReadsThemWhole) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string block = Block(c.data);
    // The raw read must return both blocks and the comma between them, so it cannot stop at the
    // end of the first block.
    const std::string twoBlocks = block + "," + Block("second");
    emulator.SetValue("HCOP:SDUM:DATA", block);
    emulator.SetValue("MMEM:UPL", block);
    emulator.SetValue("BLOC", twoBlocks);
    Orvix driver(emulator.SocketResource(), true, false, "");
    const auto output = (*driver.OutputChannels())[0]->Output();
    output->SetFrequency(1234.5);
    output->Voltage()->SetAmplitude(0.25);
    // Queried again after each block read. If a reader left part of a block unread, the next query
    // would take those leftover bytes as its answer instead of 1234.5 and 0.25.
    const auto ownValues = [&] { return std::pair(output->GetFrequency(), output->Voltage()->GetAmplitude()); };
    const auto expected = std::pair(1234.5, 0.25);

    EXPECT_EQ(Text(driver.Display()->GetScreenDump(HCopyDataFormat::BMP)), c.data);
    EXPECT_EQ(ownValues(), expected);
    driver.Memory()->UploadFile("INT:\\f.arb", "up.bin");
    EXPECT_EQ(FileText("up.bin"), c.data);
    EXPECT_EQ(ownValues(), expected);
    driver.System()->WriteString("BLOC?");
    EXPECT_EQ(Text(driver.System()->ReadBytes()), twoBlocks);
    EXPECT_EQ(ownValues(), expected);
    driver.Close();
  }
}

}  // namespace
}  // namespace Morvane::Orvix
