// HistoryData: one row of the play history, the resume point of one media item.
// Every field is text; an empty text stands for a field that was never set.
// Shared by reference between the history store, the player and the history
// screen; a record is filled by one thread and then only read.
#pragma once

#include <string>

class HistoryData {
public:
    std::string mid;               // media id: one row per media item
    std::string mediaName;         // name shown in the history list
    std::string hashId;            // movie or episode last played; rows are found by it
    std::string plk;               // play link (the player leaves it empty)
    std::string startPlayTime;     // start of the last play, "yyyy-MM-dd HH:mm:ss" local time
    std::string playPositionTime;  // resume position in seconds, as text ("0.0" for a new row)
    std::string purl;              // address that was played
};
