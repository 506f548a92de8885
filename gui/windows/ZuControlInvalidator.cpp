#include "gui/windows/ZuControlInvalidator.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindows.h"

#include <algorithm>

ZuControlInvalidator::ZuControlInvalidator(ZuControl* control) : control_(control) {
    ZuGuardedVoid("ZuControlInvalidator::ZuControlInvalidator", [&] {
        ZuControlInvalidatorThread::Instance().Add(this);
        invalidateEvent_.Connect(this, &ZuControlInvalidator::OnInvalidateHandler);
    });
}

ZuControlInvalidator::~ZuControlInvalidator() {
    ZuGuardedVoid("ZuControlInvalidator::~ZuControlInvalidator",
                  [&] { ZuControlInvalidatorThread::Instance().Remove(this); });
}

void ZuControlInvalidator::SetControl(ZuControl* control) {
    std::lock_guard<std::mutex> hold(lock_);
    control_ = control;
}

void ZuControlInvalidator::InvalidateAll() noexcept {
    if (!ZuWindows::Get()) return;
    allPending_.store(true, std::memory_order_release);
}

void ZuControlInvalidator::InvalidateNow() {
    if (ZuWindows::Get() && control_) control_->Invalidate();
}

ZuRect ZuControlInvalidator::Pending() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!control_ || !allPending_.load(std::memory_order_acquire)) return ZuRect();
    const ZuControl* c = control_;
    return ZuRect(0, 0, c->GetEffectiveWidth() - 1, c->GetEffectiveHeight() - 1);
}

void ZuControlInvalidator::Process() {
    ZuGuardedVoid("ZuControlInvalidator::Process", [&] {
        // Only the mark is read here: the control's size belongs to the GUI thread, which
        // looks at it when the post arrives.
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!control_ || !allPending_.load(std::memory_order_acquire)) return;
        }
        // pending stays: until the GUI thread has taken it every pass posts again, and the
        // later handlers find nothing.
        invalidateEvent_.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(nullptr));
        if (ZuWindows* windows = ZuWindows::Get()) windows->RequestEventProcessing();
    });
}

void ZuControlInvalidator::OnInvalidateHandler(ZuOnNotifyParams*) {
    ZuGuardedVoid("ZuControlInvalidator::OnInvalidateHandler", [&] {
        ZuControl* control;
        {
            std::lock_guard<std::mutex> hold(lock_);
            control = control_;
            if (!control) return;
        }
        // Taken before the repaint: a mark set meanwhile asks for the next one.
        if (!allPending_.exchange(false, std::memory_order_acq_rel)) return;
        // Only whole controls are ever pending here.
        if (control->GetEffectiveWidth() > 0 && control->GetEffectiveHeight() > 0) control->Invalidate();
    });
}

ZuControlInvalidatorThread& ZuControlInvalidatorThread::Instance() {
    // Never destroyed: invalidators may outlive any static of the module.
    static ZuControlInvalidatorThread* instance = [] {
        auto* made = new ZuControlInvalidatorThread();
        made->SetName("zuinvalidator");
        return made;
    }();
    return *instance;
}

void ZuControlInvalidatorThread::Add(ZuControlInvalidator* invalidator) {
    std::lock_guard<std::mutex> hold(listLock_);
    list_.push_back(invalidator);
}

void ZuControlInvalidatorThread::Remove(ZuControlInvalidator* invalidator) {
    std::lock_guard<std::mutex> hold(listLock_);
    list_.erase(std::remove(list_.begin(), list_.end(), invalidator), list_.end());
}

void ZuControlInvalidatorThread::ProcessAll() {
    std::lock_guard<std::mutex> hold(listLock_);
    for (ZuControlInvalidator* invalidator : list_) invalidator->Process();
}

int32_t ZuControlInvalidatorThread::Thread() {
    while (!IsStopping()) {
        try {
            ProcessAll();
        } catch (const ZuException&) {
            return 0;
        } catch (abi::__forced_unwind&) {
            throw;
        } catch (...) {
            ZuReportUnexpected("ZuControlInvalidatorThread::Thread");
            return 0;
        }
        Sleep(kPeriod);
    }
    return 0;
}
