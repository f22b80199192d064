# Loads the package under test as the game would load its own, reads back the
# files that the expectation list names and quits with PASS_CODE only when
# every check held. The page preloads both files into the engine's file
# system; the expectation list has one tab-separated line per check:
#   pack   <path of the package>
#   file   <res:// path>   <SHA-256, hex>   <group>
#   scene  <res:// path>
extends Node

const EXPECTATIONS := "/vsi/expected.txt"
const PASS_CODE := 73
const FAIL_CODE := 1

var failures := 0


func _ready() -> void:
	var lines := FileAccess.get_file_as_string(EXPECTATIONS).split("\n", false)
	if lines.is_empty():
		fail("no expectations in " + EXPECTATIONS)
	var checked := {}
	for line in lines:
		var fields := line.split("\t")
		match fields[0]:
			"pack":
				if not check_pack(fields[1]):
					break
			"file":
				check_file(fields[1], fields[2], fields[3])
				checked[fields[3]] = checked.get(fields[3], 0) + 1
			"scene":
				check_scene(fields[1])
			_:
				fail("unknown expectation: " + line)
	if failures == 0:
		print("VSI_PROBE_PASS ", checked)
		get_tree().quit(PASS_CODE)
	else:
		print("VSI_PROBE_FAIL ", failures, " failed checks")
		get_tree().quit(FAIL_CODE)


func fail(what: String) -> void:
	failures += 1
	print("VSI_PROBE_MISMATCH ", what)


# The game's own pack is the engine's main pack, which it loads without
# replacing: the first record of a path wins. The same here.
func check_pack(path: String) -> bool:
	if not ProjectSettings.load_resource_pack(path, false):
		fail("the engine refused the package " + path)
		return false
	print("VSI_PROBE loaded ", path)
	return true


func check_file(path: String, sha256: String, group: String) -> void:
	if not FileAccess.file_exists(path):
		fail("%s file missing: %s" % [group, path])
		return
	var found := FileAccess.get_sha256(path)
	if found != sha256:
		fail("%s file differs: %s (read %s, expected %s)" % [group, path, found, sha256])


func check_scene(path: String) -> void:
	var scene := load(path) as PackedScene
	if scene == null:
		fail("scene does not load: " + path)
		return
	var root := scene.instantiate()
	if root == null:
		fail("scene does not instantiate: " + path)
		return
	print("VSI_PROBE scene ", path, " root ", root.name, " with ", root.get_child_count(), " children")
	root.free()
