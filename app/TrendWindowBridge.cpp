#include "TForm1.h"

#include "TrendLogImport.h"

#include "session/ControllerSession.h"
#include "trend/TrendWindow.h"
#include "trend/UnitTrendHistories.h"

namespace climate::app {

void TForm1::openTrend() {
    if (m_trend == nullptr) {
        m_trend = std::make_unique<trend::TrendWindow>(*m_trendHistories, m_session->units(), this);
        m_trend->setLogOpener(&importTestLog);
    }
    m_trend->show();
    m_trend->raise();
    m_trend->activateWindow();
}

} // namespace climate::app
