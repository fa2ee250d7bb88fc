// Song records are many small fields: the typed stream must stay cheap per field.
#include "runtime/files/ArchiveStream.h"

#include "platform/mfc/files/MemFile.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 10000;

void WriteRecords(CArchiveStream& out)
{
    // A record is six fields of 1, 2, 4, 8, 4 and 1 bytes, 20 in all. The factor 6 in both item
    // counts stands for these fields and must change with them.
    for (int i = 0; i < kRecords; ++i)
        out.WriteByte(1).WriteWord(2).WriteDWord(static_cast<DWORD>(i)).WriteQWord(4).WriteDWord(5).WriteByte(6);
}

void BM_WriteSmallFields(benchmark::State& state)
{
    for (auto _ : state) {
        CMemFile file;
        CArchiveStream out(&file, CArchive::store, 0x1000);
        WriteRecords(out);
        // The stream's buffer may still hold the last fields, so it is closed before the file's
        // length is read.
        out.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 6);
}
BENCHMARK(BM_WriteSmallFields);

void BM_ReadSmallFields(benchmark::State& state)
{
    CMemFile file;
    {
        CArchiveStream out(&file, CArchive::store, 0x1000);
        WriteRecords(out);
        out.Close();
    }
    for (auto _ : state) {
        // The previous pass, or the writer before the first one, left the position at the end of
        // the data.
        file.SeekToBegin();
        CArchiveStream in(&file, CArchive::load, 0x1000);
        BYTE b = 0;
        WORD w = 0;
        DWORD d = 0;
        ULONGLONG q = 0;
        // The reads must follow WriteRecords in order and width, since each one takes up where the
        // last stopped.
        for (int i = 0; i < kRecords; ++i)
            in.ReadByte(b).ReadWord(w).ReadDWord(d).ReadQWord(q).ReadDWord(d).ReadByte(b);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 6);
}
BENCHMARK(BM_ReadSmallFields);

}  // namespace
