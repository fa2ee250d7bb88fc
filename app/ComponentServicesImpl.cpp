#include "app/ComponentServicesImpl.h"

#include "dialogs/SongInfoDialog.h"

void ComponentServicesImpl::RunSongInfoDialog(const std::vector<CSong*>& songs)
{
    if (songs.empty())
        return;
    CSongInfoDialog dialog;
    for (CSong* song : songs)
        dialog.AddSong(song);
    dialog.Create();
    if (dialog.IsCreated())
        dialog.DoModal();
}
