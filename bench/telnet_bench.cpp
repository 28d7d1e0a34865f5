// The telnet decoder's cost beside a command's: decoding the line "look"
// (plain, and with negotiation and a window size around it), a KiB of
// typing, Mudlet's ~1 KiB GMCP Core.Supports.Set, and the LOOK the line
// asks for in a location with a description, two other players and five
// items. Compare Time per line: the decoder's share of a LOOK.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "bench/world.h"
#include "cmd/state.h"
#include "telnet/session.h"

namespace {

// Decodes `input` once per iteration on a negotiating session, copying it
// first as the client's buffer holds it.
void decode(benchmark::State& state, const std::string& input) {
  telnet::Session s(true);
  s.Offers();
  std::string buffer;
  for (auto _ : state) {
    buffer = input;
    benchmark::DoNotOptimize(s.Feed(buffer));
    benchmark::DoNotOptimize(s.TakeReplies());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
}

void BM_DecodeLookLine(benchmark::State& state) { decode(state, "look\r\n"); }
BENCHMARK(BM_DecodeLookLine);

void BM_DecodeLookLineWithNegotiation(benchmark::State& state) {
  decode(state,
         "\xff\xfd\x19\xff\xfb\x1f\xff\xfa\x1f\x00\x78\x00\x28\xff\xf0look\r\n\xff\xf1"
         "\xff\xf9");
}
BENCHMARK(BM_DecodeLookLineWithNegotiation);

void BM_DecodeKiBOfTyping(benchmark::State& state) {
  std::string typing;
  while (typing.size() < 1024) typing += "say the tide is turning at the harbour wall\r\n";
  decode(state, typing.substr(0, 1024));
}
BENCHMARK(BM_DecodeKiBOfTyping);

void BM_DecodeGmcpSupportsSet(benchmark::State& state) {
  std::string list;
  for (int i = 0; list.size() < 1000; ++i) list += "\"Package" + std::to_string(i) + " 1\", ";
  list += "\"Room 1\"";
  decode(state,
         "\xff\xfa\xc9"
         "Core.Supports.Set [" +
             list + "]\xff\xf0");
}
BENCHMARK(BM_DecodeGmcpSupportsSet);

void BM_Look(benchmark::State& state) {
  auto quay =
      attr::NewThing({attr::NewName("the Quayside"), attr::NewExits(), attr::NewInventory()});
  quay->Add({attr::NewDescription(
      "You stand on the quayside, a broad apron of granite setts worn smooth by two centuries of "
      "boots, barrows and fish boxes. The harbour water lies black and still in the lee of the "
      "wall, and a dozen small boats nod at their moorings.")});
  auto actor = bench::Player("Ann", quay);
  bench::Player("Bob", quay);
  bench::Player("Cat", quay);
  for (int i = 0; i < 5; ++i) {
    bench::Place(attr::NewThing({attr::NewName("a lobster pot " + std::to_string(i)),
                                 attr::NewAlias({"POT"})}),
                 quay);
  }
  for (auto _ : state) benchmark::DoNotOptimize(cmd::Parse(actor, "LOOK"));
  quay->Free();
}
BENCHMARK(BM_Look);

}  // namespace

BENCHMARK_MAIN();
