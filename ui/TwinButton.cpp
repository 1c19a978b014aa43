/*
 * Shows one of two same-captioned buttons through a stacked layout, so the widget keeps its place
 * while the live button is swapped for a disabled, unfocusable twin.
 */
#include "ui/TwinButton.h"

#include <QPushButton>
#include <QStackedLayout>

namespace vantrel {

TTwinButton::TTwinButton(const QString& caption, QWidget* parent)
    : QWidget(parent),
      m_stack(new QStackedLayout(this)),
      m_live(new QPushButton(caption, this)),
      m_inert(new QPushButton(caption, this))
{
    m_inert->setEnabled(false);
    m_inert->setFocusPolicy(Qt::NoFocus);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_live);
    m_stack->addWidget(m_inert);
    // The wrapper takes the live button's size policy, so its layout sizes it as it would the
    // button.
    setSizePolicy(m_live->sizePolicy());
}

void TTwinButton::SetAvailable(bool available)
{
    m_live->setEnabled(available);
    m_stack->setCurrentWidget(available ? m_live : m_inert);
}

bool TTwinButton::Available() const
{
    return m_stack->currentWidget() == m_live && m_live->isEnabled();
}

}  // namespace vantrel
