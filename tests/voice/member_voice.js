// One client of the two-client room test: joins "世界频道", talks (its
// microphone is a WAV file), and quits 0 once it has seen the other member
// (register "voicePeer", its numeric ID) start talking and has stayed a
// moment so that the other sees it too. Other exit codes name what failed.
var E = Game.IKeloVoiceEngine.GetEngine();
var peer = String(Game.MemValueRegister.GetInt('voicePeer'));
var user = Game.MemValueRegister.GetString('voiceUser');
var sawPeer = false;

function quit(code, why) {
  if (why) Game.Log.logError(why);
  VelmarEngine.Application.Quit(code);
}

E.SetAppInfo('', '', user, '', true);
E.addRecieveMemberVoiceHandler(function (member, status) {
  Game.Log.log('member ' + member + ' status ' + status);
  if (member === peer && status === 5 && !sawPeer) {
    sawPeer = true;
    new Game.Timer('linger', 1500, 1, function () { E.LeaveChannel(); });
  }
});
E.addLeaveChannelHandler(function () { quit(sawPeer ? 0 : 4, sawPeer ? '' : 'left without hearing the peer'); });
E.addJoinCompleteHandler(function (err, info) {
  if (err !== 0) return quit(3, 'join failed ' + err + ' ' + info);
  if (!E.IsInRoom()) return quit(6, 'joined but not in the room');
  E.OpenSpeaker();
  if (E.OpenMic() !== 0) quit(5, 'no microphone');
});
var r = E.JoinChannel('世界频道', 'anchor', false);
if (r !== 0) quit(2, 'JoinChannel returned ' + r);
