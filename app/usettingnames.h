#pragma once
// The names of every value the program keeps in its settings store. Closing
// the main window writes its own values and then drops every other value
// from the store (TRegData::KeepOnly), so a damaged file that was read with
// its broken lines leaves a clean one: a value a part of the program adds to
// the store is named here, or it is lost at the next close.
#include <QStringList>

inline const QStringList ProgramSettingNames = {
    // The main window (TFMain::ReadSettings, WriteSettings).
    QStringLiteral("LBorn"),
    QStringLiteral("XPos"),
    QStringLiteral("YPos"),
    QStringLiteral("XW"),
    QStringLiteral("YW"),
    // The main window's state, period and visible cycles.
    QStringLiteral("WState"),
    QStringLiteral("Period"),
    QStringLiteral("Cycles"),
    // The partner's birth date of the last compatibility report
    // (app/ureportcmd.h, PartnerSetting).
    QStringLiteral("LPartner"),
    // The Birth Date Manager's size (app/fpeople.cpp).
    QStringLiteral("PeopleXW"),
    QStringLiteral("PeopleYW"),
};
