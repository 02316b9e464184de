// The output module's entry: the TOutputModule the program loads (see
// app/uoutputmodule.h).
#pragma once

#include "app/uoutputs.h"

#include <QObject>

class TOutputPlugin : public QObject, public TOutputs {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID TOutputModule_iid)
  Q_INTERFACES(TOutputModule)
};
