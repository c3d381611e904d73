// KelvaroUtility: alerts, bar buttons, the request helpers, the settings file,
// the placeholder view and the storage probe.
#include "core/KelvaroUtility.h"

#include "Service/KelvaroJSONParser.h"

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/image/Image.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

using namespace platform;

namespace {

// Builds the shared buttons, alerts and placeholder, prepares request data and keeps a settings
// file, holding no state between calls. Titled bar buttons run through titledBarButton, which
// takes its backgrounds from the public buttonWithHighlightLeftCapWidth; each maker then adds only
// what differs. Reading and writing settings both resolve the file through settingsPath, so they
// meet at the same place. The plain alert and the plain storage probe only fill in a default for
// their fuller versions, so a change of behaviour belongs in those.
const Font kBarButtonFont = Font::systemFontOfSize(13);

// The top cap is 0, so only the left cap is set, cut to a whole number. A name without an image
// gives null, which is handed on to the button as that state's background.
std::shared_ptr<Image> stretchableNamed(const std::string& name, float leftCapWidth) {
    auto image = Image::named(name);
    return image ? image->stretchable(static_cast<int>(leftCapWidth), 0) : nullptr;
}

// A titled bar button: stretchable backgrounds, the 13-point title with its
// shadow, the action, and a frame `extraWidth` wider than the title.
std::shared_ptr<Button> titledBarButton(const std::string& normal, const std::string& highlighted,
                                        const Color& shadowColor, const std::optional<std::string>& title,
                                        std::weak_ptr<const void> target, Control::Action selector,
                                        double extraWidth) {
    auto button = KelvaroUtility::buttonWithHighlightLeftCapWidth(normal, highlighted, 20);
    button->titleLabel()->setShadowOffset({0, -1});
    button->setTitleShadowColorForState(shadowColor, ControlStateNormal);
    button->titleLabel()->setFont(kBarButtonFont);
    button->addTargetActionForControlEvents(std::move(target), std::move(selector), ControlEventTouchUpInside);
    // Measured in the very font set on the label above; with another font the frame would no
    // longer fit the title. A 40-point title with 20 extra gives a frame of 60, and a missing
    // title leaves just the extra width.
    double width = title ? TextMetrics::sizeWithFont(*title, kBarButtonFont).width : 0;
    button->setTitleForState(title, ControlStateNormal);
    button->setFrame(Rect(0, 0, width + extraWidth, 30));
    return button;
}

// Plain text joining, so the file name must start with "/" as kUserSettingFile does. The path
// operator "/" cannot replace it: a right side that starts with "/" would discard the Documents
// part.
std::filesystem::path settingsPath(const std::string& fileName) {
    return Paths::documents().string() + fileName;
}

// The boolean a property-list entry stands for.
bool boolValue(const Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    // Any number but 0 counts as true, so 1, -1 and 0.5 all do. Text such as "true" falls through
    // to false.
    if (v.is_number()) return v.get<double>() != 0;
    return false;
}

}  // namespace

void KelvaroUtility::alert(const std::string& message) {
    alertWithMsgAndDelegate(message, {});
}

void KelvaroUtility::alertWithMsgAndDelegate(const std::string& message, std::weak_ptr<AlertViewDelegate> delegate) {
    // The message takes the title's place and the body stays empty. The delegate is passed weakly,
    // so showing an alert does not keep it alive.
    auto alert = std::make_shared<AlertView>(message, "", std::move(delegate), "确定");
    alert->show();
}

// Without a view there is nothing to place the message over, and the call ends before one is made.
void KelvaroUtility::modelessAlertSuperView(const std::string& message, const std::shared_ptr<View>& view) {
    if (!view) return;
    ModelessAlert::initWithMsg(message)->setSuperView(view);
}

std::shared_ptr<Button> KelvaroUtility::buttonWithHighlightLeftCapWidth(const std::string& normal,
                                                                        const std::string& highlighted,
                                                                        float leftCapWidth) {
    auto normalImage = stretchableNamed(normal, leftCapWidth);
    auto highlightedImage = stretchableNamed(highlighted, leftCapWidth);
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setBackgroundImageForState(normalImage, ControlStateNormal);
    button->setBackgroundImageForState(highlightedImage, ControlStateHighlighted);
    // Selected shares the highlighted image, so a button left selected keeps its pressed
    // background.
    button->setBackgroundImageForState(highlightedImage, ControlStateSelected);
    return button;
}

std::shared_ptr<Button> KelvaroUtility::createDefaultNavGoBackButtonWithTitleTargetSelector(
    const std::optional<std::string>& title, std::weak_ptr<const void> target, Control::Action selector) {
    // The back button gets 23 points beyond its title, where the orange and black ones get 20: a
    // 40-point title makes it 63 wide.
    auto button = titledBarButton("goback.png", "goback_h.png", Color::darkGrayColor(), title, std::move(target),
                                  std::move(selector), 23);
    button->setTitleEdgeInsets(EdgeInsets{1, 10, 0, 3});
    return button;
}

// It has no title to measure, so the frame is fixed and titledBarButton is not used. The pictures
// are set as images, not as stretchable backgrounds.
std::shared_ptr<Button> KelvaroUtility::createDefaultNavHomeButtonWithTargetSelector(std::weak_ptr<const void> target,
                                                                                   Control::Action selector) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setImageForState(Image::named("common_home.png"), ControlStateNormal);
    button->setImageForState(Image::named("common_home_h.png"), ControlStateHighlighted);
    button->addTargetActionForControlEvents(std::move(target), std::move(selector), ControlEventTouchUpInside);
    button->setFrame(Rect(0, 6, 46, 31));
    return button;
}

std::shared_ptr<Button> KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector(
    const std::optional<std::string>& title, std::weak_ptr<const void> target, Control::Action selector) {
    return titledBarButton("common_button.png", "common_button_h.png", Color::redColor(), title, std::move(target),
                           std::move(selector), 20);
}

std::shared_ptr<Button> KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector(
    const std::optional<std::string>& title, std::weak_ptr<const void> target, Control::Action selector) {
    auto button = titledBarButton("navRbButton.png", "navRbButton_pressed.png", Color::redColor(), title,
                                  std::move(target), std::move(selector), 20);
    // Dividing by 255.0 keeps the fraction; in whole numbers 243 / 255 would be 0.
    button->setTitleColorForState(Color(243 / 255.0, 121 / 255.0, 48 / 255.0, 1), ControlStateSelected);
    return button;
}

// Touches the normal state alone, giving it the pressed background and the caller's title colour.
// Highlighted and selected looks stay as the maker set them.
void KelvaroUtility::changeDefaultNavBlackButtonStyleWithColor(Button& button, const Color& color) {
    button.setBackgroundImageForState(Image::named("navRbButton_pressed"), ControlStateNormal);
    button.setTitleColorForState(color, ControlStateNormal);
}

// Counterpart of changeDefaultNavBlackButtonStyleWithColor. Nothing was remembered there, so the
// title turns white whatever colour it had before the change.
void KelvaroUtility::recoverDefaultNavBlackButtonStyle(Button& button) {
    button.setBackgroundImageForState(Image::named("navRbButton"), ControlStateNormal);
    button.setTitleColorForState(Color::whiteColor(), ControlStateNormal);
}

Error KelvaroUtility::httpTimeOutError() { return Error{"网络似乎掉线了!", 408, Value()}; }

std::optional<Value> KelvaroUtility::verifyResponseString(const std::optional<std::string>& response) {
    return KelvaroJSONParser::payloadOfResponse(response);
}

// "list" becomes "list?mac=.." and "list?page=2" becomes "list?page=2&mac=..". Calling it twice on
// one address adds the key twice.
std::string KelvaroUtility::addressWithMac(const std::string& address) {
    return address + (address.find('?') == std::string::npos ? "?mac=" : "&mac=") + DeviceInfo::current().macAddress();
}

int KelvaroUtility::getNetWorkStatus() {
    return NetworkMonitor::reachabilityForInternetConnection()->currentReachabilityStatus();
}

bool KelvaroUtility::getplistdataWithkey(const std::string& fileName, const std::string& key) {
    // A file that cannot be read, or holds no dictionary, counts as missing:
    // a damaged file must not turn a setting that defaults to on off.
    auto dictionary = PropertyList::read(settingsPath(fileName));
    if (!dictionary || !dictionary->is_object()) return true;
    // A readable file that lacks the key gives false, while a missing file gives true, so the
    // default of on holds only until something is written.
    const Value* entry = value::find(*dictionary, key);
    return entry && boolValue(*entry);
}

bool KelvaroUtility::setplistdataWithkeyWithvalue(const std::string& fileName, const std::string& key, bool value) {
    // Starts from an empty dictionary, not from the stored one. Writing key b to a file holding a
    // = true leaves only b, and reading a then gives false; a second setting needs its own file or
    // a merge here.
    Value dictionary = Value::object();
    dictionary[key] = value;
    return PropertyList::write(settingsPath(fileName), dictionary);
}

std::shared_ptr<View> KelvaroUtility::createNoResultPromptViewPromptText(const std::string& imageName,
                                                                       const std::string& promptText) {
    auto view = std::make_shared<View>(Rect(0, 0, 204, 160));
    auto image = std::make_shared<ImageView>(Image::named(imageName));
    // The view's frame is read before it is replaced, to keep the width and height it had after
    // taking the image.
    Rect frame = image->frame();
    image->setFrame(Rect(46, 0, frame.width(), frame.height()));
    view->addSubview(image);
    // The prompt fills the bottom 20 points, 140 to 160. An image taller than 140 would reach into
    // it.
    auto label = std::make_shared<Label>(Rect(0, 140, 204, 20));
    label->setBackgroundColor(Color::clearColor());
    label->setText(promptText);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::boldSystemFontOfSize(22));
    label->setTextColor(Color(195 / 255.0, 189 / 255.0, 182 / 255.0, 1));
    label->setShadowColor(Color::whiteColor());
    label->setShadowOffset({0, 1});
    view->addSubview(label);
    return view;
}

bool KelvaroUtility::isJailbroken() { return isJailbrokenUnder("/"); }

// Either path is enough. Both are written without a leading "/", because joining an absolute path
// would drop the root and probe the real system instead.
bool KelvaroUtility::isJailbrokenUnder(const std::filesystem::path& root) {
    bool cydia = Files::exists(root / "Applications/Cydia.app");
    bool apt = Files::exists(root / "private/var/lib/apt/");
    return cydia || apt;
}
