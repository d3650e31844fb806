// A chat line in rich text over the demo panel: a coloured name, a bold word, an emoticon from the atlas
// ("#1") and a link. The template comes in a bundle of its own; a click on the link hands its target to
// `onLink` (the root script logs it).
var CHAT = 'ui/DemoChat.prefab';

exports.load = function (parent, onLink, done) {
  var R = Game.ResLoader;
  var request = R.CreateAssetRequest(Game.AssetPriority.Normal1, CHAT);
  R.BeginAssetRequest(request, function (r) {
    if (r.error) {
      Game.Log.logWarning('加载聊天出错：' + r.error);
      done(false);
      return;
    }
    var E = VelmarEngine;
    // Clicks reach the link through the event system.
    if (!E.EventSystem.current) new E.SceneObject('EventSystem').AddComponent(E.EventSystem.GetType());
    var go = R.LoadAsset(CHAT).Instantiate(parent.transform, false);
    var url = go.transform.Find('line').sceneObject.GetComponent(E.UI.UITextUrl.GetType());
    url.onUrlClick = onLink;
    Game.Log.log('聊天已加载：' + go.name);
    done(true);
  });
};
