// Reading a promotion feed: parse, then the two element-path selections the icon makes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/xml/xml.h"

namespace {

// Game ids run from 1 to `games`. With 0 the loop is skipped and only the count element remains.
std::string MakeFeed(int games) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\"" +
                    std::to_string(games) + "\"/>\n";
    for (int i = 1; i <= games; ++i) {
        const std::string n = std::to_string(i);
        s += "  <game id=\"" + n + "\"><promoText>Game " + n +
             "</promoText><thumbURL>https://cdn.example.org/t" + n +
             ".png</thumbURL><Link>https://store.example.org/details?id=org.example.game" + n +
             "</Link></game>\n";
    }
    return s + "</games>\n";
}

void BM_ReadFeed(benchmark::State& state) {
    const std::string feed = MakeFeed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new document for each iteration, so building and freeing the tree are part of the
        // measured time.
        eng::xml::Document doc;
        std::string err;
        bool ok = doc.Parse(feed, err);
        auto counts = doc.SelectNodes("games/count");
        auto games = doc.SelectNodes("games/game");
        int picked = 0;
        // The largest feed below has 2000 games, so each id fits int16_t. An id that yields no
        // value counts as 0, so only the game with id 1 is picked.
        for (const auto& g : games) picked += g.IntAttribute<int16_t>("id").value_or(0) == 1 ? 1 : 0;
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(counts.size() + games.size() + static_cast<std::size_t>(picked));
    }
    // Reports throughput, which makes feeds of different sizes comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(feed.size()));
}
BENCHMARK(BM_ReadFeed)->Arg(3)->Arg(100)->Arg(2000);

}  // namespace
