/*
 * Holds fixed tables of element names that are looked up by index. The position of an entry is its
 * meaning, so inserting or moving one renames the elements after it.
 */
#pragma once
// The names the skin loader gives the elements in its messages, by index.

inline constexpr const char* kPanelNames[] = {
    "Main.Top", "Main.Playlist.Top", "Main.Playlist.Middle", "Main.Playlist.Bottom",
    "Main.Middle", "Main.XVF", "Main.Bottom",
};
// Has 18 entries, as many as the main button colours that start at MapColor_Button.
inline constexpr const char* kMainButtonNames[] = {
    "Permanent.Play",     "Permanent.Stop",    "Permanent.Previous",    "Permanent.Next",
    "Permanent.Shuffle",  "Permanent.FavoritOnly", "Permanent.Menu",    "Permanent.Help",
    "Permanent.AlwaysOnTop", "Permanent.Minimize", "Permanent.Tray",    "Permanent.Exit",
    "Permanent.FRewind",  "Permanent.FForward", "Permanent.Playlist",   "Permanent.XVF",
    "Permanent.Toolpool", "Permanent.LANmode",
};
// Same order as the bar table in the bar loader: 0 is volume, 1 is seek.
inline constexpr const char* kProgbarNames[] = {"Volume", "Seek"};
inline constexpr const char* kInfoboxNames[] = {"General", "Time"};
// Row by row from the top left; the centre is left out because the client area has a map colour of
// its own.
inline constexpr const char* kDialogPartNames[] = {
    "Top.Left", "Top.Middle", "Top.Right", "Middle.Left", "Middle.Right", "Bottom.Left", "Bottom.Middle", "Bottom.Right",
};
inline constexpr const char* kDialogControlNames[] = {"Button.Close"};
inline constexpr const char* kScrollbarPartNames[] = {"Bar.Top",  "Bar.Middle",  "Bar.Bottom",
                                                      "Peak.Top", "Peak.Middle", "Peak.Bottom"};
inline constexpr const char* kSlidebarPartNames[] = {"Bar.Left", "Bar.Middle", "Bar.Right", "Peak"};
inline constexpr const char* kControlStateNames[] = {"Disabled", "Normal", "Hover", "Pressed"};
inline constexpr const char* kButtonPartNames[] = {"Left", "Middle", "Right"};
