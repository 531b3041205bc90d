// The quick-report reduction on a 1 MB and a 10 MB home page: its time must grow linearly with the page.
// Run: cmake --build build --target velmora_page_reduction_bench && build/bench/velmora_page_reduction_bench
#include "base/PageReduction.h"

#include <benchmark/benchmark.h>

namespace {
// A home page of about the given size in MB, its list full of rows that every rewrite touches.
QString homePage(int megabytes) {
    const QString row = QStringLiteral("<tr><td>四川汶川</td><td>8.0</td>\t\t<td width=\"40px\" "
                                       "onclick=\"window.location='eq_detail2.jsp?id=1'\">地图</td></div></tr>\n");
    const qsizetype rows = qsizetype(megabytes) * 1024 * 1024 / (row.size() * 2);
    QString page = QStringLiteral("<html><head><input type=\"hidden\" name=\"eqDetailId\" id=\"eqDetailId\" /><table>");
    page.reserve(rows * row.size() + 200);
    for (qsizetype i = 0; i < rows; ++i)
        page += row;
    page += QStringLiteral("</table><ul class=\"detailListNote\"></ul></head></html>");
    return page;
}

void reducePage(benchmark::State& state) {
    const QString page = homePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::reduceQuickReportPage(page, QStringLiteral("www.ceic.ac.cn")));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
} // namespace

BENCHMARK(reducePage)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
