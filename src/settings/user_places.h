// Where the settings file and the data folder live: beside the program for portable use, else in the
// user's XDG base folders, filled at first use from the shared data installed with the program.
#pragma once

#include <QString>

namespace tv {

struct Places {
    QString settingsFile;  // absolute path of the settings file
    QString dataFolder;    // absolute path of the data folder, without a trailing "/"
};

// Whether the settings file and the data folder beside the program are the ones to use: at least one
// of them is there, and both can be written (the missing one can be created in the program folder).
bool besidePlacesUsable(const Places& beside);

// $XDG_CONFIG_HOME/tovimarelsky/tovimarelsky.ini and $XDG_DATA_HOME/tovimarelsky/calendar, with their
// usual defaults ~/.config and ~/.local/share.
Places userPlaces();

// The shared data installed with the program (its default settings file and data folder), found from
// the program folder as the install laid it out; empty when it is not there (a build tree).
QString sharedDataFolder(const QString& programFolder);

// Makes the user places ready for the window: the folders are created, a missing settings file is
// copied from the shared data, and a data folder made for the first time gets the shared data
// folder's files. Nothing that exists is overwritten. Returns an empty text when both places can be
// written, else the path of the first one that cannot.
QString prepareUserPlaces(const Places& user, const QString& shared);

// For a reader that must not write (the export tool): a user place that has not been made yet is read
// from the shared data instead.
Places readablePlaces(const Places& user, const QString& shared);

enum class PlaceUse { Write, ReadOnly };

struct ResolvedPlaces {
    Places places;
    bool beside = false;
    QString error;  // set when no place can be written; the user is told this text
};

// The settings file and data folder to use: the ones beside the program when they are usable, else the
// user places, prepared for writing or read as they are.
ResolvedPlaces resolvePlaces(const Places& beside, const QString& programFolder, PlaceUse use);

}  // namespace tv
